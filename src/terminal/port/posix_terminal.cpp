/*
 * Writes through the shared stdio buffer of standard output and reads from a separate descriptor,
 * which must be opened with open_input before reads or waits. Raw mode is set on standard input,
 * and the mode found there is kept in saved_mode_, which also marks raw mode as on. A copy goes to
 * the fatal-signal handler, so the terminal can be put back even when leave_raw_mode is not
 * reached. The destructor leaves raw mode but does not flush.
 */
#include "terminal/port/posix_terminal.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/loop_wake.hpp"
#include "base/write_fd.hpp"
#include "terminal/geometry/controlling_tty.hpp"
#include "terminal/port/signal_watch.hpp"

namespace vt {

PosixTerminal::PosixTerminal() {
    // Whole frames go out at the flushes, not line by line.
    std::setvbuf(stdout, nullptr, _IOFBF, kTerminalOutputBuffer);
}

PosixTerminal::~PosixTerminal() { leave_raw_mode(); }

IoResult<void> PosixTerminal::write(std::string_view bytes) {
    auto written = write_to_stream(stdout, bytes, false);
    // A stream's error mark stays set until cleared, so an old failure could be taken for one of a
    // later write.
    if (!written) std::clearerr(stdout);
    return written;
}

IoResult<void> PosixTerminal::flush() {
    auto flushed = write_to_stream(stdout, {}, true);
    // A failed flush leaves nothing behind for the next one.
    if (!flushed) std::clearerr(stdout);
    return flushed;
}

IoResult<void> PosixTerminal::open_input() {
    auto fd = open_controlling_tty();
    if (!fd) return std::unexpected(fd.error());
    input_ = std::move(*fd);
    return {};
}

void PosixTerminal::close_input() { input_ = UniqueFd(); }

DeviceRead PosixTerminal::read_some(std::span<char> buffer) {
    // The zero limit makes this a poll; sleeping is left to wait_for_input.
    return read_when_ready(input_.get(), buffer, std::chrono::milliseconds(0));
}

IoResult<void> PosixTerminal::wait_for_input(std::optional<std::chrono::milliseconds> timeout) {
    auto waited = wait_readable_or_woken(input_.get(), timeout);
    if (!waited) return std::unexpected(std::move(waited.error()));
    return {};
}

// The driver's window size, asked of standard output and then of standard
// input.
static IoResult<winsize> window_size() {
    winsize size{};
    // Either stream may be redirected, so one terminal among the two is enough. If both fail, the
    // error is that of the second call.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) return size;
    if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) return size;
    return std::unexpected(IoError::last_os_error());
}

IoResult<GridSize> PosixTerminal::grid_size() {
    auto size = window_size();
    if (!size) return std::unexpected(size.error());
    return GridSize{size->ws_col, size->ws_row};
}

IoResult<WindowPixels> PosixTerminal::window_pixels() {
    auto size = window_size();
    if (!size) return std::unexpected(size.error());
    return WindowPixels{size->ws_xpixel, size->ws_ypixel};
}

IoResult<void> PosixTerminal::enter_raw_mode() {
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) != 0) {
        // A closed standard input (EBADF) is reported like one that is a file or a pipe (ENOTTY).
        if (errno == ENOTTY || errno == EBADF) return std::unexpected(stdin_not_a_terminal());
        return std::unexpected(IoError::last_os_error());
    }
    // The frames go to standard output: elsewhere (a file, a pipe) they
    // would not be seen, while the keys still acted on the document.
    if (::isatty(STDOUT_FILENO) != 1) return std::unexpected(stdout_not_a_terminal());
    termios raw = mode;
    ::cfmakeraw(&raw);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return std::unexpected(IoError::last_os_error());
    // Saved only once the change has succeeded, so after a failed entry leave_raw_mode has nothing
    // new to undo.
    saved_mode_ = mode;
    erase_.reset();
    // Taken from the mode before raw mode; the disabled value is no character and must not be
    // matched against keys.
    if (mode.c_cc[VERASE] != _POSIX_VDISABLE) erase_ = mode.c_cc[VERASE];
    remember_terminal_mode(STDIN_FILENO, mode);
    return {};
}

// Edits the mode now in force, not the saved one, so the other raw settings stay and
// leave_raw_mode still restores the original.
IoResult<void> PosixTerminal::keep_signal_keys(bool keep) {
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) != 0) return std::unexpected(IoError::last_os_error());
    if (keep) {
        mode.c_lflag |= ISIG;
    } else {
        mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) return std::unexpected(IoError::last_os_error());
    return {};
}

void PosixTerminal::leave_raw_mode() {
    // Makes a second call harmless, as when the destructor follows an explicit leave.
    if (!saved_mode_) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &*saved_mode_);
    saved_mode_.reset();
    // Comes last, so a fatal signal during the restore still finds the mode to put back.
    forget_terminal_mode();
}

}  // namespace vt
