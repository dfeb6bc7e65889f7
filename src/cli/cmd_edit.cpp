#include "cli/cmd_edit.hpp"

#include "cli/edit_options.hpp"
#include "editor/app/run_editor.hpp"
#include "terminal/port/posix_terminal.hpp"
#include "terminal/port/signal_watch.hpp"

namespace vt {

CommandOutcome parse_edit_options(const ArgumentList& arguments) {
    auto options = read_edit_options(arguments);
    if (!options) return command_error(options.error());
    SignalWatch signals;
    PosixTerminal terminal;
    SteadyClock clock;
    EditorPlatform platform{terminal, clock, signals, true};
    auto ran = run_editor(std::move(*options), platform);
    if (!ran) return command_error(ran.error().message());
    return {};
}

}  // namespace vt
