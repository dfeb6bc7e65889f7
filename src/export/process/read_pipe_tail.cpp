/*
 * Drains a stream to its end while holding only a bounded tail, so a talkative child neither
 * blocks on a full pipe nor grows memory without bound.
 */
#include "export/process/read_pipe_tail.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vt {

void keep_tail(Bytes& kept, ByteView fresh, std::size_t limit) {
    if (kept.size() + fresh.size() > limit) {
        // With 65,000 bytes kept and 8,192 fresh, 7,656 are dropped, leaving 57,344 + 8,192 =
        // 65,536.
        const std::size_t drop = std::min(kept.size(), kept.size() + fresh.size() - limit);
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    kept.insert(kept.end(), fresh.begin(), fresh.end());
}

Bytes read_pipe_tail(UniqueFd stream, const std::function<void()>& on_read) {
    Bytes kept;
    std::uint8_t buffer[kCaptureReadSize];
    for (;;) {
        const ssize_t got = ::read(stream.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the stream, a negative value an error; what was read so far is
        // returned either way.
        if (got <= 0) break;
        keep_tail(kept, ByteView(buffer, static_cast<std::size_t>(got)));
        if (on_read) on_read();
    }
    return kept;
}

}  // namespace vt
