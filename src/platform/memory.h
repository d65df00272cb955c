// How the programs use the C library's heap.
#pragma once

namespace mxv {

// Keeps freed memory in the process for the next use instead of giving it
// back to the system at once. The programs read whole lists and sources of
// some hundred kilobytes, one after another: given back, every page of the
// next read is faulted in again, which cost more than the reading itself.
// Called once at start, before any reading.
void KeepFreedMemory();

}  // namespace mxv
