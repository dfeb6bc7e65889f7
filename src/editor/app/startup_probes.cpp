/*
 * Sends the terminal queries, then turns the answers into settings in two steps. The take and
 * record functions only store what arrives; the resolve functions decide from what is stored and
 * the current time, then clear the probe, so that each one settles once. A resolve call returns
 * false while its probe is absent or still waiting. The graphics probe runs only if its deadline
 * was set before the sending.
 */
#include "editor/app/startup_probes.hpp"

#include <fmt/format.h>

#include <utility>

#include "editor/app/terminal_setup.hpp"
#include "editor/core/editor_state.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

IoResult<void> send_startup_probes(EditorState& state, TerminalPort& port, InputInstant now) {
    TerminalFacts& facts = state.terminal;
    // The last report is expected at column 5 and the second blank is two rows tall, so a smaller
    // screen could not give the expected answer.
    if (state.text_sizing_mode == TextSizingMode::Auto && facts.term_width >= 5 && facts.term_height >= 2) {
        facts.text_sizing_probe = TextSizingProbe{now + kTextSizingProbeWait, {}};
        if (auto written = port.write(tmux_wrap(kTextSizingProbe)); !written) return written;
    }
    const bool graphics_probe = facts.graphics_probe_deadline.has_value();
    facts.keyboard_probe = KeyboardProbe{now + kKeyboardProbeWait, std::nullopt};
    if (graphics_probe && tmux_passthrough_on()) {
        // Two attributes answers will come back, and the first, from tmux itself, says nothing
        // about the outer terminal's graphics. This flag keeps it out of the graphics probe.
        facts.attributes_for_keyboard_only = true;
        if (auto written = port.write(kKeyboardProbe); !written) return written;
        if (auto written = port.write(tmux_passthrough(kGraphicsProbe)); !written) return written;
    } else {
        // One device attributes answer serves both probes.
        if (graphics_probe) {
            if (auto written = port.write(kGraphicsQuery); !written) return written;
        }
        if (auto written = port.write(kKeyboardProbe); !written) return written;
    }
    if (graphics_probe || facts.graphics_backend != GraphicsBackend::Text) {
        if (auto written = port.write(tmux_wrap(kPixelQueries)); !written) return written;
        if (auto flushed = port.flush(); !flushed) return flushed;
    }
    if (auto written = port.write(tmux_wrap(kClipboardQueries)); !written) return written;
    return port.flush();
}

void take_probe_reply(TerminalFacts& facts, const ProbeReply& reply) {
    if (reply.kind == ProbeReplyKind::KeyboardFlags) {
        // The first answer wins: the attributes that follow the flags find an answer stored and do
        // not replace it.
        if (facts.keyboard_probe && !facts.keyboard_probe->answer) {
            facts.keyboard_probe->answer = KeyboardMode::KittyFlags;
        }
        return;
    }
    if (reply.kind == ProbeReplyKind::DeviceAttributes) {
        if (facts.keyboard_probe && !facts.keyboard_probe->answer) {
            facts.keyboard_probe->answer = KeyboardMode::ModifyOtherKeys;
        }
        // The exchange clears the flag as it reads it, so only the first attributes answer stops
        // here and the next one reaches the graphics probe.
        if (std::exchange(facts.attributes_for_keyboard_only, false)) return;
    }
    // Answers that come after the graphics probe was resolved are dropped, so a late one cannot
    // change the backend.
    if (!facts.graphics_probe_deadline) return;
    if (reply.kind == ProbeReplyKind::KittyQuery) {
        facts.kitty_query_ok = facts.kitty_query_ok || reply.supported;
    } else {
        facts.attributes_seen = true;
        facts.sixel_in_attributes = facts.sixel_in_attributes || reply.supported;
    }
}

IoResult<bool> resolve_keyboard_probe(TerminalFacts& facts, TerminalPort& port, InputInstant now) {
    if (!facts.keyboard_probe) return false;
    const std::optional<KeyboardMode> answer = facts.keyboard_probe->answer;
    if (!answer && now < facts.keyboard_probe->deadline) return false;
    // Cleared before the writes, so a failed write does not leave the probe to be resolved again.
    // With no answer by the deadline the result is still true, but no mode is set.
    facts.keyboard_probe.reset();
    if (!answer) return true;
    facts.keyboard_mode = *answer;
    if (auto written = port.write(*answer == KeyboardMode::KittyFlags ? kKeyboardFlagsPush : kModifyOtherKeysOn);
        !written) {
        return std::unexpected(written.error());
    }
    if (auto flushed = port.flush(); !flushed) return std::unexpected(flushed.error());
    return true;
}

void record_cursor_report(TextSizingProbe& probe, CursorPosition position, InputInstant now) {
    if (now >= probe.deadline || probe.positions.size() >= 3) return;
    probe.positions.push_back(position);
}

bool resolve_graphics_probe(EditorState& state, InputInstant now) {
    TerminalFacts& facts = state.terminal;
    if (!facts.graphics_probe_deadline) return false;
    // A kitty answer settles it at once, ahead of sixel. Otherwise the attributes or the deadline
    // decide; at a deadline with no attributes seen the sixel flag is still unset and the fallback
    // is used.
    if (facts.kitty_query_ok) {
        facts.graphics_backend = GraphicsBackend::Kitty;
    } else if (facts.attributes_seen || now >= *facts.graphics_probe_deadline) {
        facts.graphics_backend = facts.sixel_in_attributes ? GraphicsBackend::Sixel : facts.fallback_backend;
    } else {
        return false;
    }
    facts.graphics_probe_deadline.reset();
    // A status that has changed since the start is left alone, so the backend's name does not
    // overwrite a newer message.
    if (!state.status_warns && state.status == state.start_status) {
        state.status = fmt::format("Equation rendering: {}", graphics_backend_label(facts.graphics_backend));
    }
    return true;
}

bool resolve_text_sizing_probe(EditorState& state, InputInstant now) {
    TerminalFacts& facts = state.terminal;
    if (!facts.text_sizing_probe) return false;
    const TextSizingProbe& probe = *facts.text_sizing_probe;
    if (probe.positions.size() >= 3) {
        // The first report is taken at the home position, and each blank moves the cursor two
        // columns: 1, 3, 5. A terminal that ignores the sequences reports column 1 three times,
        // which does not match.
        const std::vector<CursorPosition> sized = {{1, 1}, {1, 3}, {1, 5}};
        facts.text_sizing_active = probe.positions == sized;
    } else if (now >= probe.deadline) {
        facts.text_sizing_active = false;
    } else {
        return false;
    }
    // `probe` refers into this optional, so it must not be used after the reset.
    facts.text_sizing_probe.reset();
    return true;
}

}  // namespace vt
