/*
 * Keeps ComboBox's selection in step with its items: an out-of-range pick means no selection,
 * Click runs only when the index changes, and removals shift the index.
 */
#include "ui/controls.h"

namespace mxv {

void ComboBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) index = -1;
  if (index == listIndex_) return;
  listIndex_ = index;
  if (Click) Click();
}

void ComboBox::Clear() {
  items_.clear();
  listIndex_ = -1;
}

void ComboBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  items_.erase(items_.begin() + index);
  if (listIndex_ == index) {
    listIndex_ = -1;
  } else if (listIndex_ > index) {
    --listIndex_;
  }
}

}  // namespace mxv
