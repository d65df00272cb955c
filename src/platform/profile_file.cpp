#include "platform/profile_file.h"

namespace mxv {}  // namespace mxv
