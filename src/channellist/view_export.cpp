/*
 * Saves the view with a header in front: the line ends become LF, the header goes in at position
 * 0, and the view is written as RTF. HeaderInView's destructor takes the header out again, so the
 * view loses it even when SaveFile throws.
 */
#include "channellist/view_export.h"

#include "platform/cp1252.h"

namespace mxv {
namespace {

// Takes the report header off the start of the view again, however the
// command ends.
class HeaderInView {
 public:
  explicit HeaderInView(ListViewControl& view) : view_(view) {}
  ~HeaderInView() { Remove(); }
  HeaderInView(const HeaderInView&) = delete;
  HeaderInView& operator=(const HeaderInView&) = delete;

  void Insert(const std::string& header) {
    view_.SetSelStart(0);
    view_.SetSelText(header);
    // The view counts bytes, so the header is measured in its Windows-1252 form; a non-ASCII
    // character counts one byte here but more in UTF-8.
    length_ = static_cast<int>(Utf8ToCp1252(header).size());
  }
  void Remove() {
    // Zero means nothing is in the view, so a second Remove, such as the destructor's after an
    // explicit one, deletes no content.
    if (length_ == 0) return;
    view_.SetSelStart(0);
    view_.SetSelLength(length_);
    view_.SetSelText("");
    length_ = 0;
  }

 private:
  ListViewControl& view_;
  int length_ = 0;
};

std::string CrLfToLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

void ExportView(ListViewControl& view, const std::string& header, const std::string& path) {
  // This runs before the header goes in, so the header keeps its own line ends and the removal
  // later takes exactly the bytes that were inserted.
  view.SetText(CrLfToLf(view.Text()));
  HeaderInView inView(view);
  inView.Insert(header);
  view.SaveFile(path);
}

}  // namespace mxv
