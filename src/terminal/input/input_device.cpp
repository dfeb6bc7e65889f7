/*
 * Turns a descriptor's bytes into parsed input items. wait_for_terminal_input sleeps until the
 * nearest deadline; read_terminal_input then makes one read and gives the parser its bytes, or
 * lets it act on the silence. Both need the same reply_due, since it moves the parser's deadlines.
 */
#include "terminal/input/input_device.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "base/loop_wake.hpp"

namespace vt {

DeviceRead read_when_ready(int fd, std::span<char> buffer, std::chrono::milliseconds wait) {
    pollfd watched{fd, POLLIN, 0};
    // poll takes an int and waits without limit on a negative one, so -5 becomes 0 and a huge wait
    // INT_MAX.
    const auto limit = std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, INT_MAX);
    const int ready = ::poll(&watched, 1, static_cast<int>(limit));
    if (ready < 0) return {0, errno};
    if (ready == 0) return {0, EAGAIN};
    // Input, a hang-up or an error: the read tells which, without waiting.
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) return {0, errno};
    return {static_cast<std::size_t>(n), 0};
}

DeviceRead FdInputDevice::read_some(std::span<char> buffer) {
    return read_when_ready(fd_.get(), buffer, std::chrono::milliseconds(0));
}

IoResult<void> FdInputDevice::wait(std::optional<std::chrono::milliseconds> timeout) {
    auto waited = wait_readable_or_woken(fd_.get(), timeout);
    if (!waited) return std::unexpected(std::move(waited.error()));
    return {};
}

IoResult<std::vector<TerminalInput>> read_terminal_input(InputParser& parser, InputDevice& device, ReplyDue reply_due) {
    char buffer[kTerminalReadSize];
    const DeviceRead got = device.read_some(buffer);
    if (got.error == EAGAIN) return parser.escape_timeout(device.now(), reply_due);
    // Not passed to escape_timeout: an interrupted read does not show that nothing was waiting.
    if (got.error == EINTR) return std::vector<TerminalInput>{};
    if (got.error != 0) return std::unexpected(IoError::from_errno(got.error));
    if (got.count == 0) return std::unexpected(IoError{IoErrorKind::UnexpectedEof, "terminal disconnected"});
    // The min keeps the view inside the buffer whatever count a device reports.
    return parser.parse_terminal_bytes(std::string_view(buffer, std::min(got.count, sizeof buffer)), device.now(),
                                       reply_due);
}

IoResult<void> wait_for_terminal_input(const InputParser& parser, InputDevice& device,
                                       std::optional<InputInstant> deadline, ReplyDue reply_due) {
    // The earlier deadline wins: a caller's timer 500 ms away and a parser deadline 200 ms away
    // give 200 ms.
    if (const auto own = parser.next_deadline(reply_due)) deadline = deadline ? std::min(*deadline, *own) : *own;
    if (!deadline) return device.wait(std::nullopt);
    const auto left = *deadline - device.now();
    if (left <= InputClock::duration::zero()) return device.wait(std::chrono::milliseconds(0));
    // With 1.2 ms left this waits 2 ms; cut to 1, it would end before escape_timeout had anything
    // to give up.
    return device.wait(std::chrono::ceil<std::chrono::milliseconds>(left));
}

}  // namespace vt
