#pragma once

namespace mxv {

// The classic virtual-key codes and shift states the forms' key handlers
// speak; the Qt face translates its keys into them.
enum KeyCode : int {
  kKeyNone = 0,  // a key without a code
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyShift = 16,
  kKeyControl = 17,
  kKeyAlt = 18,
  kKeyPause = 19,
  kKeyCapsLock = 20,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKey0 = 48,  // to kKey0 + 9
  kKeyA = 65,  // to kKeyA + 25
  kKeyF1 = 112,
  kKeyF5 = 116,  // to kKeyF1 + 23
};

// Shift states, added up.
enum ShiftMask : int { kShiftNone = 0, kShiftShift = 1, kShiftCtrl = 2, kShiftAlt = 4 };

// The character code of Enter in a KeyPress.
inline constexpr int kAsciiReturn = 13;

}  // namespace mxv
