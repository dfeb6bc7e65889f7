// The terminal of the running program: standard output (its stdio stream,
// so that every writer of the program shares one buffer) for output,
// standard input's own terminal for input (a duplicate of its descriptor,
// read only once poll finds input: its file status flags, shared with the
// shell, are never changed), the window size from the terminal driver, raw
// mode on standard input (a standard input that is no terminal refused with
// "standard input is not a terminal", then a standard output that is none
// with "standard output is not a terminal", before the mode is changed).
#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "base/unique_fd.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

class PosixTerminal final : public TerminalPort {
  public:
    PosixTerminal();
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    IoResult<void> write(std::string_view bytes) override;
    IoResult<void> flush() override;
    IoResult<void> open_input() override;
    void close_input() override;
    DeviceRead read_some(std::span<char> buffer) override;
    IoResult<void> wait_for_input(std::optional<std::chrono::milliseconds> timeout) override;
    IoResult<GridSize> grid_size() override;
    IoResult<WindowPixels> window_pixels() override;
    IoResult<void> enter_raw_mode() override;
    void leave_raw_mode() override;
    IoResult<void> keep_signal_keys(bool keep) override;
    std::optional<unsigned char> erase_character() const override { return erase_; }

  private:
    UniqueFd input_;
    std::optional<termios> saved_mode_;
    std::optional<unsigned char> erase_;
};

// The output buffer: a write hands it over when it is full.
inline constexpr std::size_t kTerminalOutputBuffer = 65536;

}  // namespace vt
