// Reading font cartridge files from disk without blocking on special files and
// without reading more than the limits allow.
#pragma once

#include <filesystem>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Reads a font file as a regular file (read_regular_file): anything but a
// regular file (a FIFO, a device, a folder) is refused with "Font is not a
// regular file", a file above 16 MiB with "Font exceeds 16 MiB" before it is
// read. Open and read failures, and a file that changes size while it is
// read, are the reader's errors.
IoResult<Bytes> read_font_file(const std::filesystem::path& path);

}  // namespace vt
