#!/usr/bin/python3
"""Writes twins of the Liberation fonts under the names of the Windows fonts
whose metrics they share (Arial, Courier New) into a folder, for a Wine prefix
whose programs should lay out text as on Windows.

usage: font_twins.py LIBERATION_FOLDER OUTPUT_FOLDER
"""
import os
import sys

from fontTools.ttLib import TTFont

# (Liberation family, Windows family, Windows file stem, PostScript stem)
TWINS = [
    ("LiberationSans", "Arial", "arial", "ArialMT"),
    ("LiberationMono", "Courier New", "cour", "CourierNewPSMT"),
]
# Liberation style suffix, Windows style name, file suffix, PostScript suffix
STYLES = [
    ("Regular", "Regular", "", ""),
    ("Bold", "Bold", "bd", "-Bold"),
    ("Italic", "Italic", "i", "-Italic"),
    ("BoldItalic", "Bold Italic", "bi", "-BoldItalic"),
]


def twin(source, target, family, style, postscript):
    font = TTFont(source)
    names = font["name"]
    full = family if style == "Regular" else f"{family} {style}"
    # The typographic family and style (16, 17) would name Liberation again.
    names.names = [n for n in names.names if n.nameID not in (16, 17)]
    for record in list(names.names):
        value = {1: family, 2: style, 3: f"{full}; twin", 4: full, 6: postscript}.get(record.nameID)
        if value is not None:
            names.setName(value, record.nameID, record.platformID, record.platEncID, record.langID)
    font.save(target)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_dir, output_dir = sys.argv[1:]
    os.makedirs(output_dir, exist_ok=True)
    for liberation, family, stem, postscript in TWINS:
        for suffix, style, file_suffix, ps_suffix in STYLES:
            source = os.path.join(source_dir, f"{liberation}-{suffix}.ttf")
            target = os.path.join(output_dir, f"{stem}{file_suffix}.ttf")
            twin(source, target, family, style, postscript + ps_suffix)


if __name__ == "__main__":
    main()
