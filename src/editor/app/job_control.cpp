#include "editor/app/job_control.hpp"

#include "editor/app/startup_probes.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/core/editor_state.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

// The terminal as the start-up left it, after the set-up itself.
IoResult<void> set_up_again(const TerminalFacts& facts, TerminalPort& port) {
    // Raw mode is entered afresh: the mode saved to go back to is the one
    // the terminal has now.
    port.leave_raw_mode();
    if (auto set_up = set_up_terminal(port); !set_up) return set_up;
    IoResult<void> written;
    if (facts.keyboard_mode == KeyboardMode::KittyFlags) {
        written = port.write(kKeyboardFlagsPush);
    } else if (facts.keyboard_mode == KeyboardMode::ModifyOtherKeys) {
        written = port.write(kModifyOtherKeysOn);
    }
    // The answers turn the clipboard mode on again, as at start-up.
    if (written) written = port.write(tmux_wrap(kClipboardQueries));
    if (written) written = port.flush();
    if (!written) restore_terminal(port, true);
    return written;
}

}  // namespace

IoResult<bool> take_job_control(EditorState& state, EditorPlatform& platform) {
    bool continued = false;
    if (platform.signals.take_stop_request()) {
        restore_terminal(platform.port, true);
        platform.signals.stop_process();
        continued = true;
    }
    if (platform.signals.take_continue()) continued = true;
    if (!continued) return false;
    if (auto set_up = set_up_again(state.terminal, platform.port); !set_up) return std::unexpected(set_up.error());
    return true;
}

}  // namespace vt
