#pragma once

#include <Qt>

#include "ui/key_codes.h"

namespace mxv {

// Qt's keys and modifiers as the forms' KeyCode and ShiftMask; kKeyNone for
// a key without a code.
int VirtualKeyCode(int qtKey);
int ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace mxv
