#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mxv {

// Colours as the window system's BGR value (&H00BBGGRR&).
using BgrColor = std::uint32_t;
inline constexpr BgrColor kWindowBlue = 0x00FA7D15;
inline constexpr BgrColor kInfoPanelYellow = 0x00C0FFFF;
inline constexpr BgrColor kWhite = 0x00FFFFFF;
inline constexpr BgrColor kYellow = 0x0000FFFF;

enum class MousePointer { kDefault, kHourglass, kArrowHourglass };

// A command's busy pointer: Set shows it, Release puts the default back (before
// a message box), and leaving the command puts it back on every path. A command
// that never set it leaves the pointer alone.
class BusyPointer {
 public:
  explicit BusyPointer(MousePointer& pointer) : pointer_(pointer) {}
  ~BusyPointer() { Release(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  void Set(MousePointer busy) {
    pointer_ = busy;
    set_ = true;
  }
  void Release() {
    if (set_) pointer_ = MousePointer::kDefault;
    set_ = false;
  }

 private:
  MousePointer& pointer_;
  bool set_ = false;
};
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// What every control model has. Positions and sizes are twips, relative to the
// container; the faces convert them.
struct Control {
  std::string Name;
  std::string Caption;  // caption of a label, frame, button; text of a text box
  std::string ToolTip;
  bool Enabled = true;
  bool Visible = true;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  BgrColor BackColor = 0;
  BgrColor ForeColor = 0;
  bool HasBackColor = false;
  std::string FontName;
  double FontSize = 0;
  bool Centered = false;
};

// Names a control and sets its place and size in twips.
inline void Place(Control& c, const char* name, int left, int top, int width, int height) {
  c.Name = name;
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
}

struct Label : Control {};
struct Frame : Control {};

struct Button : Control {
  bool Graphical = false;
};

struct TextBox : Control {
  bool MultiLine = false;
  int SelStart = 0;
  int SelLength = 0;
  void SelectAll() {
    SelStart = 0;
    SelLength = static_cast<int>(Caption.size());
  }
};

struct PictureBox : Control {
  std::string PicturePath;  // drawn stretched over the box; empty when none
};

struct Timer {
  bool Enabled = false;
  int Interval = 100;
};

// A drop-down list that accepts no typed text. Selecting an entry in code runs
// Click exactly once, as a user's pick does, when the selection changes.
class ComboBox : public Control {
 public:
  const std::vector<std::string>& Items() const { return items_; }
  int ListCount() const { return static_cast<int>(items_.size()); }
  int ListIndex() const { return listIndex_; }
  std::string Text() const { return listIndex_ >= 0 ? items_[listIndex_] : std::string(); }
  std::string Item(int index) const {
    return index >= 0 && index < ListCount() ? items_[index] : std::string();
  }

  void SetListIndex(int index);
  void Clear();
  void AddItem(const std::string& text) { items_.push_back(text); }
  void SetItem(int index, const std::string& text) { items_[index] = text; }
  void RemoveItem(int index);

  std::function<void()> Click;
  bool DroppedDown = false;  // the face reports whether its list is open
  // While the list is open, the entry under the mouse or the keyboard
  // highlight (-1: none reported); the face reports it. It is no choice.
  int Highlighted = -1;
  // The list's text as the user sees it: the highlighted entry while the list
  // is open, else the chosen one.
  std::string ShownText() const {
    return DroppedDown && Highlighted >= 0 && Highlighted < ListCount() ? items_[Highlighted]
                                                                        : Text();
  }

 private:
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

// A menu entry; children make a sub-menu. The faces build their menus from
// this tree and forward a choice to Click.
struct MenuItem {
  std::string Name;
  std::string Caption;
  std::string Shortcut;  // "F1", "F5"
  // Further keys that choose it, not shown ("Ctrl+Shift+Z" beside "Ctrl+Y").
  std::vector<std::string> MoreShortcuts;
  // The keys that open a menu of the menu bar with Alt, for a caption that
  // carries no "&" of its own: the first is a character of the caption and
  // shown underlined, the others open the menu too ("?H": "?" needs Shift on
  // most keyboards). Empty for none.
  std::string AccessKeys;
  std::string Tag;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool Separator = false;
  std::vector<MenuItem*> Children;
  std::function<void()> Click;
};

}  // namespace mxv
