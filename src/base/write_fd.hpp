// Writing a whole buffer to an open descriptor or a standard stream.
#pragma once

#include <cstdio>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Writes every byte, looping over partial writes and retrying interrupted
// ones. The system's error, or "failed to write whole buffer" when a write
// takes nothing.
IoResult<void> write_all(int fd, ByteView bytes);

// Writes the bytes to a stream under its lock, then flushes it when asked.
// A short write or a failed flush gives the system's error (EIO when the
// stream set none).
IoResult<void> write_to_stream(std::FILE* stream, std::string_view bytes, bool flush);

}  // namespace vt
