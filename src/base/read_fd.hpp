// Reading an open descriptor to its end.
#pragma once

#include <cstddef>
#include <limits>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Reads until the end of the data or until max_bytes are read, whichever
// comes first; `expected` (for example a regular file's size) only sizes the
// first allocation. Interrupted reads are retried.
IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes = std::numeric_limits<std::size_t>::max(),
                           std::size_t expected = 0);

}  // namespace vt
