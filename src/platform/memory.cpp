#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mxv {

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Fixed thresholds: glibc's own grow with the largest block freed so far,
  // yet a list's bytes, its source's and their index together still pass
  // them, and are given back after every read.
  constexpr int kKeep = 64 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeep);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
#endif
  // The Windows heap keeps freed blocks by itself.
}

}  // namespace mxv
