#pragma once

#include <Qt>

namespace mxv {

// The form's key handlers speak the classic virtual-key codes and shift state
// (1 Shift, 2 Ctrl, 4 Alt); these translate Qt's. 0 = a key without a code.
int VirtualKeyCode(int qtKey);
int ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace mxv
