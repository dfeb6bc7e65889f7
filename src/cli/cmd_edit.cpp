#include "cli/cmd_edit.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cli/edit_options.hpp"
#include "editor/app/run_editor.hpp"
#include "terminal/port/posix_terminal.hpp"
#include "terminal/port/signal_watch.hpp"

namespace vt {

namespace {

// An interrupt ends the program the way interrupts end programs: without a
// word, by the signal itself, so that the shell sees it (status 130) and a
// script that runs the editor stops as well. The terminal is back as it was
// and the recovery snapshot written by then.
[[noreturn]] void end_as_interrupted() {
    std::fflush(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    // Only when the signal is blocked.
    std::_Exit(128 + SIGINT);
}

}  // namespace

CommandOutcome parse_edit_options(const ArgumentList& arguments) {
    auto options = read_edit_options(arguments);
    if (!options) return command_error(options.error());
    SignalWatch signals;
    PosixTerminal terminal;
    SteadyClock clock;
    EditorPlatform platform{terminal, clock, signals, true, true};
    auto ran = run_editor(std::move(*options), platform);
    if (!ran && signals.pending() == SIGINT) end_as_interrupted();
    if (!ran) return command_error(ran.error().message());
    return {};
}

}  // namespace vt
