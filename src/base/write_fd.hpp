// Writing a whole buffer to an open descriptor.
#pragma once

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Writes every byte, looping over partial writes and retrying interrupted
// ones. The system's error, or "failed to write whole buffer" when a write
// takes nothing.
IoResult<void> write_all(int fd, ByteView bytes);

}  // namespace vt
