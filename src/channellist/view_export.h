#pragma once

#include <string>

#include "channellist/list_view_control.h"

namespace mxv {

// Saves the view as an RTF document with header (UTF-8) before it. From then
// on the view's lines end in LF; the header is taken off again however the
// save ends. Throws AppError.
void ExportView(ListViewControl& view, const std::string& header, const std::string& path);

}  // namespace mxv
