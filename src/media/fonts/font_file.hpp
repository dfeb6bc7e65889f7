// Reading font cartridge files from disk without blocking on special files and
// without reading more than the limits allow.
#pragma once

#include <cstddef>
#include <filesystem>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Reads a font file. The file is opened without blocking and without becoming
// a controlling terminal; anything but a regular file (a FIFO, a device, a
// folder) is refused with "Font is not a regular file", a file above 16 MiB
// with "Font exceeds 16 MiB" (at most 16 MiB + 1 bytes are ever read, so a
// file that grows while read is refused too). Open and read failures are the
// system's errors.
IoResult<Bytes> read_font_file(const std::filesystem::path& path);

// Reads at most max_bytes bytes from the start of a file, opened the same way
// (no blocking open, no controlling terminal).
IoResult<Bytes> read_file_prefix(const std::filesystem::path& path, std::size_t max_bytes);

// True when the path names a regular file, symbolic links followed.
bool is_regular_file_path(const std::filesystem::path& path);

}  // namespace vt
