/*
 * Replays each kept read over two calls, EAGAIN first and then its bytes, while given_at_ stands
 * in for the clock.
 */
#include "terminal/input/held_read.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vt {

DeviceRead HeldFirstDevice::read_some(std::span<char> buffer) {
    if (!holding()) {
        given_at_.reset();
        return behind_.read_some(buffer);
    }
    const HeldRead& read = reads_[next_];
    given_at_ = read.at;
    // The EAGAIN makes read_terminal_input call escape_timeout at this instant, so an ESC left
    // pending 200 ms earlier becomes Escape before these bytes are parsed.
    if (!idle_given_) {
        idle_given_ = true;
        return {0, EAGAIN};
    }
    const std::size_t count = std::min(buffer.size(), read.bytes.size());
    std::memcpy(buffer.data(), read.bytes.data(), count);
    ++next_;
    idle_given_ = false;
    return {count, 0};
}

IoResult<void> HeldFirstDevice::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (holding()) return {};
    return behind_.wait(timeout);
}

InputInstant HeldFirstDevice::now() { return given_at_ ? *given_at_ : behind_.now(); }

}  // namespace vt
