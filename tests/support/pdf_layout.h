#pragma once

// Where the words of a PDF stand, as poppler's `pdftotext -bbox` reads them,
// and whether a text laid out in a fixed-pitch font, with its tabs stopping
// every so many characters, stands in the PDF as a terminal would show it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace mxv::test {

// What a shell command writes to its standard output. The commands are Linux
// programs (poppler's tools, LibreOffice): on Windows there is nothing.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
#ifdef _WIN32
  (void)command;
#else
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  ::pclose(pipe);
#endif
  return out;
}

// The pages of a PDF as Qt writes it, read from the file itself where
// poppler's tools are missing (Windows): each page object's size in points.
// Qt writes its objects' dictionaries uncompressed; only the page contents
// are compressed.
struct PdfPageBox {
  double Width, Height;
};
inline std::vector<PdfPageBox> PdfPageBoxes(const std::string& pdf) {
  std::vector<PdfPageBox> pages;
  const std::regex page(R"re(/Type\s*/Page(?![A-Za-z]))re");
  const std::regex box(R"re(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])re");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), page); it != std::sregex_iterator();
       ++it) {
    const std::size_t start = pdf.rfind("obj", static_cast<std::size_t>(it->position()));
    const std::size_t end = pdf.find("endobj", static_cast<std::size_t>(it->position()));
    if (start == std::string::npos || end == std::string::npos) continue;
    const std::string object = pdf.substr(start, end - start);
    std::smatch m;
    if (!std::regex_search(object, m, box)) continue;
    pages.push_back({std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2])});
  }
  return pages;
}

// The fonts a PDF names (its /BaseFont entries), subset prefixes and all.
inline std::vector<std::string> PdfFontNames(const std::string& pdf) {
  std::vector<std::string> names;
  const std::regex font(R"re(/BaseFont\s*/([^\s/<>\[\]()]+))re");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), font); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1]);
  return names;
}

struct PdfWord {
  double XMin, YMin, XMax, YMax;
  std::string Text;  // UTF-8
};
struct PdfPage {
  double Width, Height;
  std::vector<PdfWord> Words;  // as pdftotext lists them
};

inline std::string UnescapedXml(std::string word) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                 {"&lt;", "<"},
                                 {"&gt;", ">"},
                                 {"&quot;", "\""}}) {
    for (std::size_t p; (p = word.find(from)) != std::string::npos;)
      word.replace(p, from.size(), to);
  }
  return word;
}

// The pages and words of `pdftotext -bbox`.
inline std::vector<PdfPage> ReadPdfWords(const std::string& html) {
  std::vector<PdfPage> pages;
  const std::regex page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::istringstream in(html);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page)) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (std::regex_search(line, m, word) && !pages.empty()) {
      pages.back().Words.push_back(
          {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), UnescapedXml(m[5])});
    }
  }
  return pages;
}

// Sorts each page's words into reading order: line by line from the top,
// each line from the left.
inline void SortReadingOrder(std::vector<PdfPage>& pages) {
  for (PdfPage& page : pages) {
    std::stable_sort(page.Words.begin(), page.Words.end(), [](const PdfWord& a, const PdfWord& b) {
      if (std::abs(a.YMin - b.YMin) > 2) return a.YMin < b.YMin;
      return a.XMin < b.XMin;
    });
  }
}

// Characters of UTF-8 text (a character is one column of a fixed-pitch font).
inline int CharacterCount(const std::string& utf8) {
  int n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

struct ColumnCheck {
  std::vector<std::string> Misplaced;  // words not in their column, or text that differs
  int Checked = 0;                     // words whose place was checked
  int CheckedAfterTab = 0;             // of them, words that follow a tab
  double CharWidth = 0;                // points, as measured
};

// Checks that every word of `text` (UTF-8, lines ending in LF or CR LF) stands
// in the PDF at the left edge plus its column times the width of a character,
// its column counted as a terminal counts it, with tabs stopping every
// tabColumns characters. The left edge is the leftmost word's; the width of a
// character is measured on the longest word. A line the page wrapped is
// checked up to where it wrapped.
inline ColumnCheck CheckColumns(std::vector<PdfPage> pages, const std::string& text, int tabColumns,
                                double tolerance) {
  struct TextWord {
    std::string Text;
    int Column;
    bool FirstInLine;
    bool AfterTab;
  };
  std::vector<TextWord> textWords;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    int column = 0;
    bool inWord = false;
    bool tab = false;
    bool first = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\r') continue;
      if (c == '\t' || c == ' ') {
        if (c == '\t') {
          column = (column / tabColumns + 1) * tabColumns;
          tab = true;
        } else {
          ++column;
          tab = false;
        }
        inWord = false;
        continue;
      }
      if (!inWord) {
        textWords.push_back({{}, column, first, tab});
        first = false;
        inWord = true;
      }
      textWords.back().Text += c;
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
  }

  SortReadingOrder(pages);
  ColumnCheck result;
  double left = 1e9;
  const PdfWord* longest = nullptr;
  for (const PdfPage& page : pages) {
    for (const PdfWord& w : page.Words) {
      left = std::min(left, w.XMin);
      if (longest == nullptr || CharacterCount(w.Text) > CharacterCount(longest->Text))
        longest = &w;
    }
  }
  if (longest == nullptr) {
    result.Misplaced.push_back("the PDF holds no words");
    return result;
  }
  result.CharWidth = (longest->XMax - longest->XMin) / CharacterCount(longest->Text);

  std::size_t next = 0;  // the next text word
  std::string rest;      // what the PDF has not shown yet of the current text word
  bool wrapped = false;  // the current text line wrapped on the page
  for (const PdfPage& page : pages) {
    double lineY = -1e9;
    for (const PdfWord& w : page.Words) {
      const bool firstOnPdfLine = std::abs(w.YMin - lineY) > 2;
      lineY = w.YMin;
      const TextWord* word = nullptr;
      if (rest.empty()) {
        if (next >= textWords.size()) {
          result.Misplaced.push_back("\"" + w.Text + "\" is more than the text");
          return result;
        }
        word = &textWords[next++];
        rest = word->Text;
        if (word->FirstInLine) wrapped = false;
        if (firstOnPdfLine && !word->FirstInLine) wrapped = true;
      } else {
        wrapped = true;  // a word broken across lines
      }
      if (rest.compare(0, w.Text.size(), w.Text) != 0) {
        result.Misplaced.push_back("\"" + w.Text + "\" where the text has \"" + rest + "\"");
        return result;
      }
      rest.erase(0, w.Text.size());
      if (word == nullptr || wrapped) continue;
      const double expected = left + word->Column * result.CharWidth;
      ++result.Checked;
      if (word->AfterTab) ++result.CheckedAfterTab;
      if (std::abs(w.XMin - expected) > tolerance) {
        char where[96];
        std::snprintf(where, sizeof where, " at %.2f pt, column %d would be at %.2f pt",
                      w.XMin - left, word->Column, expected - left);
        result.Misplaced.push_back("\"" + w.Text + "\"" + where);
      }
    }
  }
  if (next < textWords.size() || !rest.empty())
    result.Misplaced.push_back("the PDF ends before the text's \"" +
                               (rest.empty() ? textWords[next].Text : rest) + "\"");
  return result;
}

}  // namespace mxv::test
