// Files and folders, each part in a header of its own: paths and what a folder
// holds (paths.h), an open file (file.h), and the careful replacement of a
// file's content (atomic_write.h).
#pragma once

#include "platform/atomic_write.h"
#include "platform/file.h"
#include "platform/paths.h"
