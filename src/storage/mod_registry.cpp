#include "storage/mod_registry.h"

namespace mxv {}  // namespace mxv
