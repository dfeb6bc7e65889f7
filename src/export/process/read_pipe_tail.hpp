// Reading what a child writes to one of its output streams, keeping only the
// last bytes.
#pragma once

#include <cstddef>
#include <functional>

#include "base/bytes.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// Each stream is read in pieces of at most this many bytes ...
inline constexpr std::size_t kCaptureReadSize = 8192;
// ... and keeps at most this many of the last bytes read.
inline constexpr std::size_t kCaptureTailSize = 65536;

// Appends fresh to kept, first dropping from the front of kept what would
// take it over limit bytes (fresh holds at most limit bytes).
void keep_tail(Bytes& kept, ByteView fresh, std::size_t limit = kCaptureTailSize);

// Reads the stream to its end (interrupted reads are retried; another read
// error ends the reading), closes it and gives the last min(total, 65,536)
// bytes read. on_read, when given, is called after every read that brought
// bytes.
Bytes read_pipe_tail(UniqueFd stream, const std::function<void()>& on_read = {});

}  // namespace vt
