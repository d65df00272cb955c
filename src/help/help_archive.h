// The checks a help file passes before chmlib reads it. chmlib trusts the
// numbers the file gives: a damaged file could make it divide by zero, loop
// for ever or read past its buffers.
#pragma once

#include <cstdint>
#include <optional>

struct chmFile;

namespace mxv {
class File;
}

namespace mxv::help_archive {

// Whether chmlib may open the file: its directory holds together, the
// description of the compressed section lies outside it, and every control
// data chmlib may take describes a window it can divide by, as chmlib does
// while it opens the file.
bool ArchiveHoldsTogether(File& file);

// The uncompressed length of the compressed section when it may be read.
std::optional<std::uint64_t> CheckCompressedSection(chmFile* file);

}  // namespace mxv::help_archive
