// Reading an open descriptor to its end.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Reads until the end of the data or until max_bytes are read, whichever
// comes first; `expected` (for example a regular file's size) only sizes the
// first allocation. Interrupted reads are retried.
IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes = std::numeric_limits<std::size_t>::max(),
                           std::size_t expected = 0);

// Looks at the bytes read so far after each piece; false stops the read.
using ReadWatch = std::function<bool(ByteView read)>;

inline constexpr std::string_view kTooLargeForMemoryText = "file is too large to read into memory";

// The same, with the watch asked after each piece: a read it stops fails
// with kind FileTooLarge and kTooLargeForMemoryText.
IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes, std::size_t expected, const ReadWatch& watch);

}  // namespace vt
