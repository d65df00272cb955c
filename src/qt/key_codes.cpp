/*
 * Translates Qt's key codes and modifier flags into the key codes and shift mask that the form's
 * handlers take. Letters, digits and function keys map by their offset from the first key of each
 * range. Every other key goes through a switch.
 */
#include "qt/key_codes.h"

namespace mxv {

// Each range relies on Qt numbering its keys one after another. Qt::Key_C is two past Key_A, so it
// gives kKeyA + 2. A key that no case lists gives kKeyNone, and callers then pass the event on.
int VirtualKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return kKeyA + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return kKey0 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return kKeyBackspace;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and counts as Tab; the Shift shows up in ShiftState instead.
    case Qt::Key_Backtab:
      return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyReturn;
    case Qt::Key_Shift:
      return kKeyShift;
    case Qt::Key_Control:
      return kKeyControl;
    case Qt::Key_Alt:
      return kKeyAlt;
    case Qt::Key_Pause:
      return kKeyPause;
    case Qt::Key_CapsLock:
      return kKeyCapsLock;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_PageUp:
      return kKeyPageUp;
    case Qt::Key_PageDown:
      return kKeyPageDown;
    case Qt::Key_End:
      return kKeyEnd;
    case Qt::Key_Home:
      return kKeyHome;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Insert:
      return kKeyInsert;
    case Qt::Key_Delete:
      return kKeyDelete;
    default:
      return kKeyNone;
  }
}

// Each Qt modifier sets its own bit, so Ctrl+Shift gives kShiftShift | kShiftCtrl. Other
// modifiers, such as Meta, are dropped.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = kShiftNone;
  if (modifiers & Qt::ShiftModifier) shift |= kShiftShift;
  if (modifiers & Qt::ControlModifier) shift |= kShiftCtrl;
  if (modifiers & Qt::AltModifier) shift |= kShiftAlt;
  return shift;
}

}  // namespace mxv
