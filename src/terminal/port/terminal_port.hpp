// The one way the editor reaches its terminal: output written and flushed,
// input read without waiting and waited for with a time limit, the size in
// cells and pixels, raw mode. The program uses PosixTerminal; tests put a
// scripted terminal in its place.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/io_error.hpp"
#include "terminal/capabilities/pixel_reports.hpp"
#include "terminal/input/input_device.hpp"

namespace vt {

struct GridSize {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    friend bool operator==(const GridSize&, const GridSize&) = default;
};

class TerminalPort {
  public:
    virtual ~TerminalPort() = default;

    // Output goes to a buffer; flush hands it to the terminal. A write may
    // hand a full buffer over early, so either can fail.
    virtual IoResult<void> write(std::string_view bytes) = 0;
    virtual IoResult<void> flush() = 0;

    // Input: a descriptor of its own, opened for the event loop and closed
    // when it ends; reads never wait. The wait sleeps until input is
    // waiting, the loop is woken (base/loop_wake.hpp) or the timeout has
    // passed (none: no limit).
    virtual IoResult<void> open_input() = 0;
    virtual void close_input() = 0;
    virtual DeviceRead read_some(std::span<char> buffer) = 0;
    virtual IoResult<void> wait_for_input(std::optional<std::chrono::milliseconds> timeout) = 0;

    // The size in character cells, and the window's size in pixels (either
    // pixel value may be 0 when the terminal does not tell).
    virtual IoResult<GridSize> grid_size() = 0;
    virtual IoResult<WindowPixels> window_pixels() = 0;

    // Raw mode: no echo, no line editing, no signals from keys. Leaving it
    // never fails.
    virtual IoResult<void> enter_raw_mode() = 0;
    virtual void leave_raw_mode() = 0;
    // In raw mode: whether the terminal's interrupt, quit and suspend keys
    // send their signals, as outside raw mode, instead of arriving as keys.
    // Raw mode starts without them.
    virtual IoResult<void> keep_signal_keys(bool) { return {}; }

    // The erase character (VERASE) of the mode the terminal had when raw
    // mode was entered; none when it is not known or disabled.
    virtual std::optional<unsigned char> erase_character() const { return std::nullopt; }
};

// All time the editor reads: the monotonic clock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual InputInstant now() = 0;
};

class SteadyClock final : public Clock {
  public:
    InputInstant now() override { return InputClock::now(); }
};

// The input side of a port with a clock, as the input reader wants it.
class PortInputDevice final : public InputDevice {
  public:
    PortInputDevice(TerminalPort& port, Clock& clock) : port_(port), clock_(clock) {}
    DeviceRead read_some(std::span<char> buffer) override { return port_.read_some(buffer); }
    IoResult<void> wait(std::optional<std::chrono::milliseconds> timeout) override {
        return port_.wait_for_input(timeout);
    }
    InputInstant now() override { return clock_.now(); }

  private:
    TerminalPort& port_;
    Clock& clock_;
};

}  // namespace vt
