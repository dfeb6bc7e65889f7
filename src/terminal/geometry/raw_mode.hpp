// Raw mode of a terminal (no echo, no line editing, no signals from keys),
// held by a value: the mode found is put back when the value goes away,
// whatever way the caller leaves.
#pragma once

#include <termios.h>

#include <optional>

#include "base/io_error.hpp"

namespace vt {

class RawMode {
  public:
    // Switches the terminal on `fd` to raw mode; the system's error when its
    // mode cannot be read or set (nothing is changed then).
    static IoResult<RawMode> enter(int fd);

    RawMode(RawMode&& other) noexcept;
    RawMode& operator=(RawMode&&) = delete;
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    // Puts the saved mode back; a failure to do so is ignored.
    ~RawMode();

  private:
    RawMode(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
    int fd_;
    std::optional<termios> saved_;
};

}  // namespace vt
