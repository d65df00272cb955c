#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace mxv {

// The file a drag brings when the window opens it as it opens its FILE
// argument: one local file whose name ends in ".hex", ".old" or ".cfg" in any
// letter case. Its path in UTF-8 with native separators, nullopt for anything
// else (several files, text, a remote address, another kind of file).
std::optional<std::string> DroppedFile(const QMimeData* data);

}  // namespace mxv
