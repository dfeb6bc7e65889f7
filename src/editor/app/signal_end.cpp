/*
 * Maps a signal's number to the I/O error the run ends with: a hang-up counts as end of input,
 * others as an interruption.
 */
#include "editor/app/signal_end.hpp"

#include <fmt/format.h>

#include <csignal>

#include "terminal/port/signal_watch.hpp"

namespace vt {

EditorError signal_error(int number) {
    if (number == SIGHUP) return EditorError::from_io(IoError{IoErrorKind::UnexpectedEof, "terminal disconnected"});
    std::string_view name = watched_signal_name(number);
    // A number with no watched name is reported as its digits.
    const std::string text =
        name.empty() ? fmt::format("terminated by signal {}", number) : fmt::format("terminated by signal {}", name);
    return EditorError::from_io(IoError{IoErrorKind::Interrupted, text});
}

}  // namespace vt
