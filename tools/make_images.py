#!/usr/bin/env python3
"""Draws the window icon and the background picture in data/Icon, and the
same icon for the desktop's icon theme (PNG at each size, and SVG).

Standard library only, so the assets can be rebuilt anywhere:
    python3 tools/make_images.py [data folder [icon theme folder]]
"""
import math
import struct
import sys
import zlib
from pathlib import Path

# The icon's name in the source tree; packaging/CMakeLists.txt installs it
# under the desktop ID.
ICON_NAME = "mxv316-config"
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

BLUE = (21, 125, 250)  # the main window's background colour


def blend(dst, src, a):
    return tuple(d + (s - d) * a for d, s in zip(dst, src))


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- icon ----

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_ellipse(x, y, cx, cy, a, b, ang):
    c, s = math.cos(ang), math.sin(ang)
    u, v = (x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c
    return (u / a) ** 2 + (v / b) ** 2 <= 1


def icon_sample(x, y):
    """Colour (r, g, b, a) of the icon at (x, y) in 0..1 units, y downward."""
    # rounded square
    r, m = 0.2, 0.03
    qx, qy = max(abs(x - 0.5) - (0.5 - m - r), 0), max(abs(y - 0.5) - (0.5 - m - r), 0)
    if math.hypot(qx, qy) > r:
        return (0, 0, 0, 0)
    col = blend((60, 160, 255), (10, 80, 200), y)
    white, shade = (255, 255, 255), (175, 210, 255)
    # stand and foot
    if seg_dist(x, y, 0.40, 0.60, 0.33, 0.86) < 0.045 or seg_dist(x, y, 0.20, 0.87, 0.50, 0.87) < 0.045:
        col = white
    # dish: a bowl facing up-right, its concave face lighter
    ang = math.pi / 4
    if in_ellipse(x, y, 0.42, 0.55, 0.34, 0.14, ang):
        col = shade if in_ellipse(x, y, 0.46, 0.51, 0.30, 0.09, ang) else white
    # feed arm and converter head
    if seg_dist(x, y, 0.44, 0.53, 0.72, 0.26) < 0.03 or math.hypot(x - 0.74, y - 0.24) < 0.075:
        col = white
    return col + (255,)


def render_icon(size, ss=6):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(ss):
                for si in range(ss):
                    r, g, b, a = icon_sample((i + (si + 0.5) / ss) / size, (j + (sj + 0.5) / ss) / size)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            a = acc[3] / (ss * ss)
            rgb = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row.append(tuple(round(v) for v in rgb) + (round(a),))
        rows.append(row)
    return rows


def ico_image(rows):
    """One icon image: BITMAPINFOHEADER, 32-bit BGRA bottom-up, AND mask."""
    n = len(rows)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for i, px in enumerate(row):
            if px[3] == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    head = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return head + xor + bytes(mask)


def write_ico(path, sizes=(32, 16)):
    images = [ico_image(render_icon(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    Path(path).write_bytes(out + b"".join(images))


def write_png(path, rows):
    """8-bit RGBA PNG, no filter."""
    n = len(rows)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    head = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_svg():
    """The shapes of icon_sample, in the same order, on a 256 unit square."""
    u = 256

    def line(a, b, c, d, w):
        return (f'<line x1="{a * u:g}" y1="{b * u:g}" x2="{c * u:g}" y2="{d * u:g}" '
                f'stroke-width="{w * u:g}"/>')

    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{u}" height="{u}" viewBox="0 0 {u} {u}">
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{u}">
      <stop offset="0" stop-color="rgb(60,160,255)"/>
      <stop offset="1" stop-color="rgb(10,80,200)"/>
    </linearGradient>
  </defs>
  <rect x="{0.03 * u:g}" y="{0.03 * u:g}" width="{0.94 * u:g}" height="{0.94 * u:g}" rx="{0.2 * u:g}" fill="url(#sky)"/>
  <g stroke="#fff" stroke-linecap="round">
    {line(0.40, 0.60, 0.33, 0.86, 0.09)}
    {line(0.20, 0.87, 0.50, 0.87, 0.09)}
  </g>
  <ellipse transform="translate({0.42 * u:g} {0.55 * u:g}) rotate(45)" rx="{0.34 * u:g}" ry="{0.14 * u:g}" fill="#fff"/>
  <ellipse transform="translate({0.46 * u:g} {0.51 * u:g}) rotate(45)" rx="{0.30 * u:g}" ry="{0.09 * u:g}" fill="rgb(175,210,255)"/>
  <g stroke="#fff" stroke-linecap="round">
    {line(0.44, 0.53, 0.72, 0.26, 0.06)}
  </g>
  <circle cx="{0.74 * u:g}" cy="{0.24 * u:g}" r="{0.075 * u:g}" fill="#fff"/>
</svg>
"""


def write_theme_icons(theme):
    for size in THEME_SIZES:
        folder = theme / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        write_png(folder / f"{ICON_NAME}.png", render_icon(size))
    folder = theme / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"{ICON_NAME}.svg").write_text(icon_svg(), encoding="utf-8")


# ----------------------------------------------------------- background ----

def background_pixel(x, y, w, h):
    # calm vertical gradient, lighter top
    col = blend((34, 118, 228), (8, 34, 98), (y / h) ** 1.2)
    # faint wave rings spreading from a satellite at the upper right
    sx, sy = 0.80 * w, 0.18 * h
    d = math.hypot(x - sx, y - sy)
    ring = 0.5 + 0.5 * math.cos(d / 26.0 * 2 * math.pi)
    col = blend(col, (120, 180, 255), 0.07 * ring ** 6 * smooth(40, 90, d) * (1 - smooth(200, 520, d)))
    # the satellite: a small body with two panels, kept faint
    u, v = (x - sx), (y - sy)
    c, s = math.cos(-0.35), math.sin(-0.35)
    u, v = u * c - v * s, u * s + v * c
    if (abs(u) < 9 and abs(v) < 9) or (13 < abs(u) < 48 and abs(v) < 7) or (abs(u) < 14 and abs(v) < 1.2):
        col = blend(col, (220, 235, 255), 0.35)
    # the earth's rim along the bottom
    ex, ey, er = 0.35 * w, h + 1.9 * h, 2.15 * h
    de = math.hypot(x - ex, y - ey) - er
    if de < 0:
        col = blend(col, (6, 28, 80), smooth(0, -60, de) * 0.8)
    col = blend(col, (140, 200, 255), 0.55 * math.exp(-(de / 6.0) ** 2) + 0.18 * math.exp(-(de / 40.0) ** 2) * (de > 0))
    return col


def write_bmp(path, w=800, h=570):
    """24-bit BMP, bottom-up rows padded to four bytes."""
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for j in range(h - 1, -1, -1):
        row = bytearray()
        for i in range(w):
            r, g, b = background_pixel(i + 0.5, j + 0.5, w, h)
            # a little ordered dither keeps the gradient free of bands
            d = ((i * 7 + j * 13) % 16) / 16.0 - 0.5
            row += bytes(max(0, min(255, int(c + d + 0.5))) for c in (b, g, r))
        pixels += row + bytes(stride - len(row))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    Path(path).write_bytes(head + info + pixels)


if __name__ == "__main__":
    root = Path(__file__).resolve().parent.parent
    data = Path(sys.argv[1] if len(sys.argv) > 1 else root / "data")
    theme = Path(sys.argv[2] if len(sys.argv) > 2 else root / "packaging" / "linux" / "icons" / "hicolor")
    (data / "Icon").mkdir(parents=True, exist_ok=True)
    write_ico(data / "Icon" / "Hardware.ico")
    write_bmp(data / "Icon" / "RadioScreenTallbrook.bmp")
    write_theme_icons(theme)
