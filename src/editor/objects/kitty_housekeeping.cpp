/*
 * Sends the kitty medium probe when there is one and expires old payloads. A failed write or flush
 * returns at once, so nothing is expired in that pass.
 */
#include "editor/objects/kitty_housekeeping.hpp"

#include "editor/core/editor_state.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

IoResult<void> kitty_housekeeping(EditorState& state, TerminalPort& port, KittyInstant now) {
    if (state.terminal.graphics_backend != GraphicsBackend::Kitty) return {};
    if (const std::string probe = probe_kitty_media(state.kitty, now); !probe.empty()) {
        if (auto written = port.write(tmux_wrap(probe)); !written) return written;
        if (auto flushed = port.flush(); !flushed) return flushed;
    }
    expire_kitty_payloads(state.kitty, now);
    return {};
}

}  // namespace vt
