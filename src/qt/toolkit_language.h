#pragma once

namespace mxv {

// The toolkit's own texts (the buttons of message boxes, the file and print
// dialogs) in the program's language: German with German, English and Czech
// with English, as the program's own texts. Takes effect for dialogs made
// after the call.
void ApplyToolkitLanguage(int language);

}  // namespace mxv
