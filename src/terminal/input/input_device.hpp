// The seam between the input parser and the terminal: one read at a time, a
// short sleep when nothing is waiting, and the clock. The editor reads its
// terminal through FdInputDevice; tests put a scripted device in its place.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "terminal/input/input_parser.hpp"

namespace vt {

// What one read gave, as the system's read does: `count` bytes when `error`
// is 0 (0 bytes: end of input), else the error number (EAGAIN: nothing is
// waiting, EINTR: interrupted by a signal).
struct DeviceRead {
    std::size_t count = 0;
    int error = 0;
};

class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual DeviceRead read_some(std::span<char> buffer) = 0;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
    virtual InputInstant now() = 0;
};

// A non-blocking terminal descriptor, the monotonic clock and a real sleep.
class FdInputDevice final : public InputDevice {
  public:
    explicit FdInputDevice(UniqueFd fd) : fd_(std::move(fd)) {}
    DeviceRead read_some(std::span<char> buffer) override;
    void sleep_for(std::chrono::milliseconds duration) override;
    InputInstant now() override { return InputClock::now(); }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;
};

inline constexpr std::chrono::milliseconds kIdleReadSleep{10};

// One read of up to kTerminalReadSize bytes, parsed. Nothing waiting sleeps
// kIdleReadSleep and then gives what the lone-Escape rule gives; an
// interrupted read gives nothing at once; end of input is the error
// "terminal disconnected" (unexpected end of input); other errors are the
// system's. `reply_due` is the deadline of the reply the program awaits.
IoResult<std::vector<TerminalInput>> read_terminal_input(InputParser& parser, InputDevice& device,
                                                         ReplyDue reply_due = std::nullopt);

}  // namespace vt
