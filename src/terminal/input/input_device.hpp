// The seam between the input parser and the terminal: one read at a time
// that never waits, a wait for input with a time limit, and the clock. The
// editor reads its terminal through FdInputDevice; tests put a scripted
// device in its place.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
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
    // Sleeps until input is waiting, the loop is woken (base/loop_wake.hpp)
    // or the timeout has passed (none: no limit).
    virtual IoResult<void> wait(std::optional<std::chrono::milliseconds> timeout) = 0;
    virtual InputInstant now() = 0;
};

// Waits up to `wait` (0: only looks) for the descriptor to have input, a
// hang-up or an error, then reads once; nothing in that time gives EAGAIN.
// The descriptor may be blocking: it is read only once poll has found it
// ready, so the read does not wait.
DeviceRead read_when_ready(int fd, std::span<char> buffer, std::chrono::milliseconds wait);

// A terminal descriptor (blocking or not, read with read_when_ready), the
// monotonic clock and a real wait.
class FdInputDevice final : public InputDevice {
  public:
    explicit FdInputDevice(UniqueFd fd) : fd_(std::move(fd)) {}
    DeviceRead read_some(std::span<char> buffer) override;
    IoResult<void> wait(std::optional<std::chrono::milliseconds> timeout) override;
    InputInstant now() override { return InputClock::now(); }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;
};

// One read of up to kTerminalReadSize bytes, parsed; it never waits. Nothing
// waiting gives what the lone-Escape rule gives at this instant; an
// interrupted read gives nothing; end of input is the error "terminal
// disconnected" (unexpected end of input); other errors are the system's.
// `reply_due` is the deadline of the reply the program awaits.
IoResult<std::vector<TerminalInput>> read_terminal_input(InputParser& parser, InputDevice& device,
                                                         ReplyDue reply_due = std::nullopt);

// Sleeps until input is waiting, the loop is woken, the parser has something
// to give up on time (a lone Escape, a control string, an unfinished
// character) or `deadline` has come (none: the caller has no timer). The
// instant is rounded up to the next millisecond, so that the wait never ends
// before it.
IoResult<void> wait_for_terminal_input(const InputParser& parser, InputDevice& device,
                                       std::optional<InputInstant> deadline, ReplyDue reply_due = std::nullopt);

}  // namespace vt
