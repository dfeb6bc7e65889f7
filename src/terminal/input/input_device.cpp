#include "terminal/input/input_device.hpp"

#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vt {

DeviceRead FdInputDevice::read_some(std::span<char> buffer) {
    const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
    if (n < 0) return {0, errno};
    return {static_cast<std::size_t>(n), 0};
}

void FdInputDevice::sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

IoResult<std::vector<TerminalInput>> read_terminal_input(InputParser& parser, InputDevice& device, ReplyDue reply_due) {
    char buffer[kTerminalReadSize];
    const DeviceRead got = device.read_some(buffer);
    if (got.error == EAGAIN) {
        device.sleep_for(kIdleReadSleep);
        return parser.escape_timeout(device.now(), reply_due);
    }
    if (got.error == EINTR) return std::vector<TerminalInput>{};
    if (got.error != 0) return std::unexpected(IoError::from_errno(got.error));
    if (got.count == 0) return std::unexpected(IoError{IoErrorKind::UnexpectedEof, "terminal disconnected"});
    return parser.parse_terminal_bytes(std::string_view(buffer, std::min(got.count, sizeof buffer)), device.now(),
                                       reply_due);
}

}  // namespace vt
