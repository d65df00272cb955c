#pragma once

namespace mxv {}  // namespace mxv
