/*
 * Builds a picture of a channel plan as SVG text in memory. DrawPlanSvg runs AnalysePlan on the
 * plan and collects the channels that error findings name. It then writes, in this order, the
 * header, the hatch patterns, a white background, the title and summary, one row per LNB input,
 * the output band with its overlaps, and the legend; later elements paint over earlier ones. Svg
 * gathers the markup, and Num and Xml make each number and text fit for it. Axis maps MHz onto one
 * fixed 1250 MHz pixel span, and LabelRows gives each label a free line or leaves it out.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

#include "core/plan_analysis.h"
#include "core/plan_check.h"

namespace mxv {
namespace {

constexpr int kGerman = kPlanLanguageGerman;

// The drawing, in pixels of the SVG's own coordinates.
constexpr double kWidth = 1120;
constexpr double kAxisLeft = 200;
constexpr double kAxisRight = 1075;
constexpr double kOutsideMargin = 25;  // how far a band may be drawn beyond an axis
constexpr double kRowTop = 62;
constexpr double kRowHeight = 66;
// The output section starts 10 px below the last of the kLnbInputs input rows, each kRowHeight
// tall.
constexpr double kOutputTop = kRowTop + kLnbInputs * kRowHeight + 10;
constexpr double kOutputAxis = kOutputTop + 84;
constexpr double kNoOutputLine = kOutputAxis + 72;  // the channels without an output
constexpr double kLegendTop = kOutputAxis + 96;
// The legend uses lines up to kLegendTop + 44 (two rows of inputs, then the symbol line); the rest
// is bottom margin.
constexpr double kHeight = kLegendTop + 70;
// Short cuts longer names to at most this many bytes plus "...".
constexpr std::size_t kNameLength = 30;
// Label lines: above an input's blocks, above the overlaps, below the output
// band (a channel's label with its input's below it).
constexpr int kInputLabelRows = 3;
// Each further input label line sits 9 px higher than the one below it.
constexpr double kInputLabelStep = 9;
constexpr int kOverlapLabelRows = 3;
constexpr double kOverlapLabelStep = 10;
constexpr int kOutputLabelRows = 2;
// Output labels take two lines each (the channel, and its input 10 px below), so their lines are
// 20 px apart.
constexpr double kOutputLabelStep = 20;

// Indexed by the 0-based input; Patterns uses them as each input's pattern fill.
constexpr std::array<const char*, kLnbInputs> kInputColours = {"#4e79a7", "#f28e2b", "#59a14f",
                                                               "#b07aa1", "#edc948", "#76b7b2"};
constexpr const char* kOverlapColour = "#d62728";
constexpr const char* kNoInputColour = "#bbbbbb";

// German only for language 0; every other language gets English, the same rule as
// PlanFinding::Text.
const char* Say(int language, const char* german, const char* english) {
  return language == kGerman ? german : english;
}

// A coordinate with one decimal, never through the C locale (a window program
// may have set a decimal comma).
std::string Num(double v) {
  // Example: 12.35 gives llround(123.5) = 124, so "12.4"; -0.5 gives tenths -5, magnitude 5, so
  // "-0" + ".5" = "-0.5". Printing the sign apart from the magnitude keeps that minus. A whole
  // number such as 30 tenths prints as "3", without ".0".
  const long long tenths = std::llround(v * 10);
  const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(tenths));
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
  return text;
}

// Text for XML character data and attribute values: markup characters escaped,
// control characters and bytes that are no UTF-8 become "?".
std::string Xml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A single quote passes unchanged; every attribute this file writes is delimited by double
    // quotes.
    if (c < 0x80) {
      if (c == '&') {
        out += "&amp;";
      } else if (c == '<') {
        out += "&lt;";
      } else if (c == '>') {
        out += "&gt;";
      } else if (c == '"') {
        out += "&quot;";
      } else if (c < 0x20 || c == 0x7F) {
        out += '?';
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The length of a well-formed sequence (no overlong forms, no surrogates).
    std::size_t length = 0;
    unsigned lowest = 0x80, highest = 0xBF;
    // Lead bytes C2..DF start two bytes, E0..EF three, F0..F4 four. C0, C1, F5..FF and stray
    // continuation bytes keep length 0 and are replaced. The narrowed range for the second byte
    // rejects overlong forms (after E0 and F0), surrogates (after ED) and code points above
    // U+10FFFF (after F4).
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lowest = 0xA0;
      if (c == 0xED) highest = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lowest = 0x90;
      if (c == 0xF4) highest = 0x8F;
    }
    // A sequence cut off by the end of the text is also not whole.
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = k == 1 ? next >= lowest && next <= highest : next >= 0x80 && next <= 0xBF;
    }
    // Only the lead byte is replaced, and scanning resumes at the next byte. So C3 followed by "A"
    // gives "?A", not one "?" for both.
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    // U+FFFE and U+FFFF are no XML characters.
    if (length == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
      out += '?';
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

// A name cut short for its place in the drawing.
std::string Short(const std::string& name) {
  if (name.size() <= kNameLength) return name;
  std::size_t cut = kNameLength;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "...";
}

// Only Text passes its text through Xml. Style strings and Raw text go in unchanged, so callers
// pass only markup they built themselves.
class Svg {
 public:
  void Raw(const std::string& text) { out_ += text; }
  void Text(double x, double y, const std::string& text, const std::string& style = "",
            const char* anchor = "start") {
    out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" +
            (style.empty() ? "" : " " + style) + ">" + Xml(text) + "</text>\n";
  }
  void Line(double x1, double y1, double x2, double y2, const std::string& style) {
    out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
            Num(y2) + "\" " + style + "/>\n";
  }
  void Rect(double x, double y, double w, double h, const std::string& style) {
    // A negative width is an error in SVG, so a negative width is clamped to 0.
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(w, 0.0)) +
            "\" height=\"" + Num(h) + "\" " + style + "/>\n";
  }
  // Moves the markup out; call it once, at the end.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Per-input hatchings, so that the inputs differ in black and white print too.
std::string Patterns() {
  // Each input gets a pattern "lnb1".."lnb6": its colour overlaid with a dark mark, the first two
  // turned by opposite angles so that they differ. FillOf refers to these ids. The "overlap"
  // pattern serves DrawOverlaps and the legend.
  static constexpr std::array<const char*, kLnbInputs> kMarks = {
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#000\" stroke-width=\"1.4\" "
      "stroke-opacity=\"0.6\"/>",
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#000\" stroke-width=\"1.4\" "
      "stroke-opacity=\"0.6\"/>",
      "<line x1=\"0\" y1=\"3\" x2=\"6\" y2=\"3\" stroke=\"#000\" stroke-width=\"1.2\" "
      "stroke-opacity=\"0.6\"/>",
      "<line x1=\"3\" y1=\"0\" x2=\"3\" y2=\"6\" stroke=\"#000\" stroke-width=\"1.2\" "
      "stroke-opacity=\"0.6\"/>",
      "<circle cx=\"3\" cy=\"3\" r=\"1.3\" fill=\"#000\" fill-opacity=\"0.6\"/>",
      "<line x1=\"0\" y1=\"3\" x2=\"6\" y2=\"3\" stroke=\"#000\" stroke-width=\"0.9\" "
      "stroke-opacity=\"0.6\"/><line x1=\"3\" y1=\"0\" x2=\"3\" y2=\"6\" stroke=\"#000\" "
      "stroke-width=\"0.9\" stroke-opacity=\"0.6\"/>"};
  static constexpr std::array<const char*, kLnbInputs> kTurns = {
      " patternTransform=\"rotate(45)\"", " patternTransform=\"rotate(-45)\"", "", "", "", ""};
  std::string defs = "<defs>\n";
  for (int i = 0; i < kLnbInputs; ++i) {
    defs += "<pattern id=\"lnb" + std::to_string(i + 1) +
            "\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\"" + kTurns[i] +
            "><rect width=\"6\" height=\"6\" fill=\"" + kInputColours[i] + "\"/>" + kMarks[i] +
            "</pattern>\n";
  }
  defs += std::string(
              "<pattern id=\"overlap\" patternUnits=\"userSpaceOnUse\" width=\"5\" "
              "height=\"5\" patternTransform=\"rotate(45)\"><rect width=\"5\" "
              "height=\"5\" fill=\"") +
          kOverlapColour +
          "\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"5\" stroke=\"#000\" "
          "stroke-width=\"1.5\"/><line x1=\"0\" y1=\"2.5\" x2=\"5\" y2=\"2.5\" stroke=\"#000\" "
          "stroke-width=\"1.5\"/></pattern>\n</defs>\n";
  return defs;
}

// input is 0-based, so input 2 gives url(#lnb3). A negative input (none known) gets plain grey.
std::string FillOf(int input) {
  return input >= 0 ? "fill=\"url(#lnb" + std::to_string(input + 1) + ")\""
                    : std::string("fill=\"") + kNoInputColour + "\"";
}

// An axis of 1250 MHz from first, ticks every 250 MHz.
class Axis {
 public:
  // 875 px stand for 1250 MHz, 0.7 px per MHz. Example: first 950 and mhz 1575 give 200 + 625 *
  // 0.7 = 637.5. Results are clamped to 175..1100, so anything off the axis is drawn at most 25 px
  // beyond its ends.
  explicit Axis(double first) : first_(first) {}
  double X(double mhz) const {
    const double x = kAxisLeft + (mhz - first_) * (kAxisRight - kAxisLeft) / 1250.0;
    return std::clamp(x, kAxisLeft - kOutsideMargin, kAxisRight + kOutsideMargin);
  }
  // Both ends count as inside.
  bool Inside(double mhz) const { return mhz >= first_ && mhz <= first_ + 1250; }
  double First() const { return first_; }
  double Last() const { return first_ + 1250; }
  void Draw(Svg& svg, double y, bool dashed) const {
    svg.Line(kAxisLeft, y, kAxisRight, y,
             std::string("stroke=\"#000\" stroke-width=\"1\"") +
                 (dashed ? " stroke-dasharray=\"4 3\" stroke-opacity=\"0.5\"" : ""));
    // Six ticks at 0, 250, ... 1250 MHz from first, each labelled with its frequency.
    for (int k = 0; k <= 5; ++k) {
      const double mhz = first_ + 250 * k;
      svg.Line(X(mhz), y, X(mhz), y + 4, "stroke=\"#000\" stroke-width=\"1\"");
      svg.Text(X(mhz), y + 14, Num(mhz), "font-size=\"8\"", "middle");
    }
  }

 private:
  double first_;
};

// The width a text takes at a font size: wide enough for bold digits and
// capitals, so that two labels kept this far apart never touch.
double TextWidth(const std::string& text, double fontSize) {
  // Counts characters by skipping UTF-8 continuation bytes, then takes 0.62 of the font size per
  // character plus 3 px. Example: "Ch 12 !" at size 9 gives 7 * 9 * 0.62 + 3 = 42.06.
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) * fontSize * 0.62 + 3;
}

// Labels that would run into each other go to the next line; a label that
// finds no free place on any line is left out, never printed over another
// (the findings list says what it would have said).
class LabelRows {
 public:
  explicit LabelRows(int rows) : end_(static_cast<std::size_t>(rows), -1e9) {}
  // The line for a label of that width centred at x, or -1.
  int Place(double x, double width) {
    for (std::size_t row = 0; row < end_.size(); ++row) {
      if (x - width / 2 >= end_[row]) {
        end_[row] = x + width / 2;
        return static_cast<int>(row);
      }
    }
    return -1;
  }

 private:
  std::vector<double> end_;
};

// The output channel numbers of every error finding; notes mark no channel.
std::set<int> ChannelsWithErrors(const std::vector<PlanFinding>& findings) {
  std::set<int> channels;
  for (const PlanFinding& f : findings) {
    if (f.Severity == PlanSeverity::kError) channels.insert(f.Channels.begin(), f.Channels.end());
  }
  return channels;
}

std::string ChannelLabel(const UsedChannel& u, const std::set<int>& errors) {
  // " !" marks a channel with an error, as the legend explains.
  return "Ch " + std::to_string(u.Channel) + (errors.count(u.Channel) ? " !" : "");
}

std::string LabelStyle(bool error) {
  return std::string("font-size=\"9\" font-weight=\"bold\"") +
         (error ? std::string(" fill=\"") + kOverlapColour + "\"" : "");
}

// A used channel's band on an axis: a block of its width, or a narrow dashed
// box when the width is unknown. A band that reaches beyond the axis is cut
// at its end and marked there with a red arrow pointing out, never squeezed
// into a sliver at the edge.
void DrawBlock(Svg& svg, const Axis& axis, double centre, const UsedChannel& u, double top,
               double height) {
  // WidthUnits divided by kUnitsPerMhz is the width in MHz; half of it lies on each side of
  // centre.
  const double half = static_cast<double>(u.WidthUnits()) / (2.0 * kUnitsPerMhz);
  const double low = centre - half, high = centre + half;
  // For each side where the band passes the axis end, a 9 px triangle is drawn just outside that
  // end, as tall as the block.
  for (const bool right : {false, true}) {
    if (right ? high <= axis.Last() : low >= axis.First()) continue;
    const double x = right ? kAxisRight + 2 : kAxisLeft - 2;
    const double tip = right ? x + 9 : x - 9;
    svg.Raw("<path d=\"M" + Num(x) + " " + Num(top) + "L" + Num(tip) + " " +
            Num(top + height / 2) + "L" + Num(x) + " " + Num(top + height) + "Z\" fill=\"" +
            kOverlapColour + "\"/>\n");
  }
  // A band lying wholly off the axis gets only its arrow.
  if (high < axis.First() || low > axis.Last()) return;
  // A known width is drawn as a block clipped to the axis. An unknown width is drawn as a 6 px
  // dashed box centred on the frequency.
  if (u.WidthKnown()) {
    const double left = axis.X(std::max(low, axis.First()));
    svg.Rect(left, top, axis.X(std::min(high, axis.Last())) - left, height,
             FillOf(u.Input) + " stroke=\"#000\" stroke-width=\"0.7\"");
  } else {
    svg.Rect(axis.X(centre) - 3, top, 6, height,
             FillOf(u.Input) + " stroke=\"#000\" stroke-width=\"0.9\" stroke-dasharray=\"2 1.5\"");
  }
}

// Row i starts at 62 + 66 * i with its axis 34 px lower; for i = 2 that is 194 and 228. The axis
// begins at the oscillator plus kIfMin, so it spans the satellite frequencies whose IF falls
// between kIfMin and kIfMin + 1250. The axis is dashed when the input is unused.
void DrawInput(Svg& svg, const PlanAnalysis& a, int i, const std::set<int>& errors, int language) {
  const InputPlan& in = a.Inputs[i];
  const double top = kRowTop + i * kRowHeight;
  const double axisY = top + 34;
  svg.Text(20, top + 20, "LNB" + std::to_string(in.Number),
           "font-size=\"11\" font-weight=\"bold\"");
  svg.Rect(58, top + 11, 14, 10, FillOf(i) + " stroke=\"#000\" stroke-width=\"0.5\"");
  svg.Text(20, top + 33, Short(in.Satellite), "font-size=\"10\"");
  svg.Text(20, top + 45, BandName(in.Band), "font-size=\"10\"");
  const Axis axis(in.Oscillator + kIfMin);
  axis.Draw(svg, axisY, in.Unused);
  // Marks need a loaded list and a known band. Only transponders of the input's polarisation that
  // lie on the axis are marked.
  if (in.Transponders && in.BandKnown) {
    // One path of marks, one mark per place: a long list draws no more than
    // the axis can show.
    std::string marks;
    long long last = -1;
    for (const ListedTransponder& t : *in.Transponders) {
      if (t.Polarisation != in.Polarisation || !axis.Inside(t.Frequency)) continue;
      const double x = axis.X(t.Frequency);
      // Positions are rounded to half pixels. Neighbouring transponders at the same place share
      // one mark, because only the previous place is compared.
      const long long place = std::llround(x * 2);  // the list is sorted by frequency
      if (place == last) continue;
      last = place;
      marks += "M" + Num(x) + " " + Num(axisY - 8) + "v8";
    }
    if (!marks.empty()) {
      svg.Raw("<path d=\"" + marks + "\" stroke=\"#444\" stroke-width=\"0.7\" fill=\"none\"/>\n");
    }
  }
  // Labels placed from the left, so that only neighbours move up.
  std::vector<const UsedChannel*> used;
  for (const UsedChannel& u : a.Used) {
    if (u.Input == i) used.push_back(&u);
  }
  // Sorting by received frequency feeds LabelRows in rising x. stable_sort keeps the analysis
  // order among equal frequencies.
  std::stable_sort(used.begin(), used.end(), [](const UsedChannel* x, const UsedChannel* y) {
    return x->Received < y->Received;
  });
  LabelRows labels(kInputLabelRows);
  for (const UsedChannel* u : used) {
    // Blocks are drawn at the received (satellite) frequency, 14 px tall, resting on the axis.
    DrawBlock(svg, axis, u->Received, *u, axisY - 14, 14);
    // A block beyond the axis is labelled at the axis' end, by its arrow.
    const double x = std::clamp(axis.X(u->Received), kAxisLeft - 8, kAxisRight + 8);
    const std::string label = ChannelLabel(*u, errors);
    const int row = labels.Place(x, TextWidth(label, 9));
    if (row < 0) continue;
    svg.Text(x, axisY - 17 - kInputLabelStep * row, label, LabelStyle(errors.count(u->Channel) > 0),
             "middle");
  }
  if (in.Unused) {
    svg.Text((kAxisLeft + kAxisRight) / 2, axisY - 6, Say(language, "nicht benutzt", "not used"),
             "font-size=\"9\" fill=\"#666\"", "middle");
  }
}

// Linear search by view channel number (map row + 1). Returns the first match, or nullptr when the
// channel is not used.
const UsedChannel* FindChannel(const PlanAnalysis& a, int channel) {
  for (const UsedChannel& u : a.Used) {
    if (u.Channel == channel) return &u;
  }
  return nullptr;
}

// Only overlap findings that name exactly two channels are drawn.
void DrawOverlaps(Svg& svg, const Axis& axis, const PlanAnalysis& a,
                  const std::vector<PlanFinding>& findings, int language) {
  LabelRows labels(kOverlapLabelRows);
  for (const PlanFinding& f : findings) {
    if (f.Kind != PlanFindingKind::kOverlap || f.Channels.size() != 2) continue;
    const UsedChannel* u = FindChannel(a, f.Channels[0]);
    const UsedChannel* v = FindChannel(a, f.Channels[1]);
    if (!u || !v) continue;
    // Edges come from Centre, the output frequency, since overlaps are drawn on the output axis.
    const auto edges = [](const UsedChannel& c) {
      const double half = static_cast<double>(c.WidthUnits()) / (2.0 * kUnitsPerMhz);
      return std::pair{c.Centre - half, c.Centre + half};
    };
    // The overlap is the intersection of both occupied bands; an empty or zero-width intersection
    // draws nothing.
    const double low = std::max(edges(*u).first, edges(*v).first);
    const double high = std::min(edges(*u).second, edges(*v).second);
    if (high <= low) continue;
    // Reaches from 34 px above the axis to 4 px below it, over the 28 px blocks. DrawOutputBand
    // calls this after drawing the blocks, so the overlap shows on top.
    svg.Rect(axis.X(low), kOutputAxis - 34, axis.X(high) - axis.X(low), 38,
             "fill=\"url(#overlap)\" stroke=\"" + std::string(kOverlapColour) +
                 "\" stroke-width=\"1.2\"");
    const double x = axis.X((low + high) / 2);
    // The amount as the finding says it.
    const std::string label = std::string(Say(language, "Überlappung ", "overlap ")) +
                              FormatMhz(OverlapMhz(TwiceOverlapUnits(*u, *v)), language) + " MHz";
    const int row = labels.Place(x, TextWidth(label, 9));
    if (row < 0) continue;
    svg.Text(x, kOutputAxis - 37 - kOverlapLabelStep * row, label,
             std::string("font-size=\"9\" font-weight=\"bold\" fill=\"") + kOverlapColour + "\"",
             "middle");
  }
}

// Visits each of kSlotCount map rows as channel row + 1. A used channel without an output is
// listed in one red line instead of being drawn. Rows for which IsApplicable is false are skipped.
// Free channels get a grey tick at the leading number of their label, read as MHz. Used channels
// get a block and a two-line label.
void DrawOutputBand(Svg& svg, const PlanSubject& plan, const PlanAnalysis& a,
                    const std::vector<PlanFinding>& findings, const std::set<int>& errors,
                    int language) {
  svg.Text(20, kOutputTop + 14,
           Say(language, "Ausgangsband 950 bis 2200 MHz", "Output band 950 to 2200 MHz"),
           "font-size=\"12\" font-weight=\"bold\"");
  const Axis axis(kIfMin);
  // Every output channel of the step at its place; the used ones as blocks.
  LabelRows labels(kOutputLabelRows);
  std::string withoutOutput;
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = plan.Map[row];
    const UsedChannel* u = FindChannel(a, row + 1);
    if (u && !u->HasOutput) {
      // Entries are joined by ", ", each followed by "LNBn" when its input is known.
      withoutOutput += (withoutOutput.empty() ? "" : ", ") + ChannelName(*u) +
                       (u->Input >= 0 ? " LNB" + std::to_string(u->Input + 1) : "");
      continue;
    }
    if (!IsApplicable(mapRow)) continue;
    const double centre = u ? u->Centre : LeadingNumber(mapRow.Label);
    const double x = std::clamp(axis.X(centre), kAxisLeft - 8, kAxisRight + 8);
    const std::string label = u ? ChannelLabel(*u, errors) : "Ch " + std::to_string(row + 1);
    if (u) {
      DrawBlock(svg, axis, centre, *u, kOutputAxis - 28, 28);
    } else {
      svg.Line(x, kOutputAxis - 10, x, kOutputAxis, "stroke=\"#888\" stroke-width=\"1\"");
    }
    const int line = labels.Place(x, TextWidth(label, 9));
    if (line < 0) continue;
    const double y = kOutputAxis + 24 + kOutputLabelStep * line;
    if (u) {
      svg.Text(x, y, label, LabelStyle(errors.count(u->Channel) > 0), "middle");
      svg.Text(x, y + 10,
               u->Input >= 0 ? "LNB" + std::to_string(u->Input + 1) : std::string("?"),
               "font-size=\"8\"", "middle");
    } else {
      svg.Text(x, y, label, "font-size=\"8\" fill=\"#777\"", "middle");
    }
  }
  // The axis goes over the blocks, and the overlaps go over both.
  axis.Draw(svg, kOutputAxis, false);
  DrawOverlaps(svg, axis, a, findings, language);
  if (!withoutOutput.empty()) {
    svg.Text(20, kNoOutputLine,
             Say(language, "Ohne Ausgangskanal (der Umsetzer gibt sie nicht aus): ",
                 "Without an output (the converter puts them out nowhere): ") +
                 withoutOutput,
             std::string("font-size=\"10\" font-weight=\"bold\" fill=\"") + kOverlapColour +
                 "\"");
  }
}

// Inputs in two rows of three, 300 px apart; input 4 goes to x 320, 18 px lower. The symbol line
// follows 44 px below kLegendTop.
void DrawLegend(Svg& svg, const PlanAnalysis& a, int language) {
  for (int i = 0; i < kLnbInputs; ++i) {
    const double x = 20 + (i % 3) * 300;
    const double y = kLegendTop + (i / 3) * 18;
    svg.Rect(x, y - 9, 18, 11, FillOf(i) + " stroke=\"#000\" stroke-width=\"0.5\"");
    const InputPlan& in = a.Inputs[i];
    svg.Text(
        x + 24, y,
        "LNB" + std::to_string(in.Number) + ": " + Short(in.Satellite) + ", " + BandName(in.Band),
        "font-size=\"10\"");
  }
  const double y = kLegendTop + 44;
  svg.Rect(20, y - 9, 18, 11, "fill=\"url(#overlap)\" stroke=\"#000\" stroke-width=\"0.5\"");
  svg.Text(44, y, Say(language, "Überlappung", "overlap"), "font-size=\"10\"");
  svg.Rect(170, y - 9, 6, 11,
           "fill=\"#fff\" stroke=\"#000\" stroke-width=\"0.9\" stroke-dasharray=\"2 1.5\"");
  svg.Text(182, y, Say(language, "Breite unbekannt", "width unknown"), "font-size=\"10\"");
  svg.Line(340, y - 9, 340, y + 2, "stroke=\"#444\" stroke-width=\"0.7\"");
  svg.Text(348, y, Say(language, "Transponder der Liste", "transponder of the list"),
           "font-size=\"10\"");
  svg.Text(560, y, Say(language, "Ch N ! = Kanal mit Fehler", "Ch N ! = channel with an error"),
           "font-size=\"10\"");
}

std::string Title(const PlanSubject& plan, int language) {
  std::string title = Say(language, "Kanalplan", "Channel plan");
  // The step name is added only when present, and cut by Short.
  if (!plan.StepName.empty()) {
    title += Say(language, ", Frequenzraster ", ", frequency step ") + Short(plan.StepName);
  }
  return title;
}

std::string Summary(const std::vector<PlanFinding>& findings, int language) {
  const auto errors = std::count_if(findings.begin(), findings.end(), [](const PlanFinding& f) {
    return f.Severity == PlanSeverity::kError;
  });
  // Every finding that is not kError counts as a note.
  const auto notes = static_cast<long>(findings.size()) - errors;
  return std::string(Say(language, "Fehler ", "errors ")) + std::to_string(errors) +
         Say(language, ", Hinweise ", ", notes ") + std::to_string(notes);
}

}  // namespace

// Findings are only read, for error marks, the summary and the overlap boxes; the plan is not
// checked again here. The white rectangle after the definitions gives the picture an opaque
// background. The title goes both into <title> and onto the canvas.
std::string DrawPlanSvg(const PlanSubject& plan, const std::vector<PlanFinding>& findings,
                        int language) {
  const PlanAnalysis a = AnalysePlan(plan);
  const std::set<int> errors = ChannelsWithErrors(findings);
  Svg svg;
  svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" +
          Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
          "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n");
  svg.Raw("<title>" + Xml(Title(plan, language)) + "</title>\n");
  svg.Raw(Patterns());
  svg.Rect(0, 0, kWidth, kHeight, "fill=\"#fff\"");
  svg.Text(20, 28, Title(plan, language), "font-size=\"16\" font-weight=\"bold\"");
  svg.Text(kWidth - 20, 28, Summary(findings, language), "font-size=\"12\"", "end");
  svg.Text(20, kRowTop - 8, Say(language, "LNB-Eingänge", "LNB inputs"),
           "font-size=\"12\" font-weight=\"bold\"");
  for (int i = 0; i < kLnbInputs; ++i) DrawInput(svg, a, i, errors, language);
  DrawOutputBand(svg, plan, a, findings, errors, language);
  DrawLegend(svg, a, language);
  svg.Raw("</svg>\n");
  return svg.Take();
}

}  // namespace mxv
