#include "platform/registry_store.h"

namespace mxv {}  // namespace mxv
