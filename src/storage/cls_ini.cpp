#include "storage/cls_ini.h"

namespace mxv {}  // namespace mxv
