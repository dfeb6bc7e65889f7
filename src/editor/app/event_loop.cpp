#include "editor/app/event_loop.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "base/loop_wake.hpp"
#include "editor/app/awaited_reply.hpp"
#include "editor/app/job_control.hpp"
#include "editor/app/live_lock_wait.hpp"
#include "editor/app/loop_timers.hpp"
#include "editor/app/pixel_geometry.hpp"
#include "editor/app/signal_end.hpp"
#include "editor/app/startup_probes.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/clipboard/terminal_clipboard.hpp"
#include "editor/commands/clipboard_reply.hpp"
#include "editor/commands/dispatch_key.hpp"
#include "editor/commands/dispatch_mouse.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/export_from_editor.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/saved_file_check.hpp"
#include "editor/files/snapshot_reserve.hpp"
#include "editor/fonts/font_service_client.hpp"
#include "editor/objects/kitty_housekeeping.hpp"
#include "editor/objects/kitty_replies.hpp"
#include "editor/spelling/spell_reply.hpp"
#include "editor/transfers/object_transfer.hpp"
#include "editor/view/render_frame.hpp"
#include "terminal/input/input_device.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

inline constexpr std::string_view kOscPasteTimedOut = "OSC paste timed out or was denied by terminal policy";

EditorError io_error(IoError error) { return EditorError::from_io(std::move(error)); }

class Pass {
  public:
    Pass(EditorState& state, EditorPlatform& platform) : state_(state), platform_(platform) {}

    // The terminal's size: a change re-reads the pixel geometry, asks the
    // terminal for its pixel sizes again when images may be shown, and
    // reports the new size.
    IoResult<void> check_resize() {
        const auto grid = platform_.port.grid_size();
        if (!grid) return {};
        TerminalFacts& facts = state_.terminal;
        if (grid->columns == facts.term_width && grid->rows == facts.term_height) return {};
        facts.term_width = grid->columns;
        facts.term_height = grid->rows;
        facts.window_pixels = known_window_pixels(platform_.port.window_pixels());
        const auto again = known_window_pixels(platform_.port.window_pixels());
        take_derived_cell_size(facts, again ? derive_cell_size(*again, *grid) : std::nullopt);
        if (facts.graphics_backend != GraphicsBackend::Text || facts.graphics_probe_deadline) {
            if (auto written = platform_.port.write(tmux_wrap(kPixelQueries)); !written) return written;
            if (auto flushed = platform_.port.flush(); !flushed) return flushed;
        }
        state_.status = fmt::format("Screen resized to {}\u00D7{}", grid->columns, grid->rows);
        changed_ = true;
        return {};
    }

    void check_paste_deadline(InputInstant now) {
        if (!state_.osc_paste_deadline || now < *state_.osc_paste_deadline) return;
        state_.osc_paste_deadline.reset();
        state_.status = kOscPasteTimedOut;
        changed_ = true;
    }

    void handle(const TerminalInput& item, InputInstant now) {
        std::visit([&](const auto& value) { take(value, now); }, item);
        if (run_queued_transfers(state_, platform_.port, apply_clipboard_reply, now)) changed_ = true;
    }

    // The transfer timer, then the image loader's results.
    void check_transfers(InputInstant now) {
        if (check_transfer_deadline(state_, platform_.port, apply_clipboard_reply, now)) changed_ = true;
        if (apply_image_results(state_)) changed_ = true;
    }

    // Sends what the commands queued for the terminal; a copy that fails
    // shows its error, a paste query that fails gives up the paste.
    void send_terminal_writes(InputInstant now) {
        for (PendingTerminalWrite& pending : std::exchange(state_.terminal_writes, {})) {
            changed_ = true;
            auto sent = platform_.port.write(pending.bytes);
            if (sent) sent = platform_.port.flush();
            if (!sent) {
                state_.status = pending.paste_query ? fmt::format("OSC paste failed: {}", sent.error().message)
                                                    : sent.error().message;
            } else if (pending.paste_query) {
                clipboard_query_sent(state_, now);
            }
        }
    }

    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }

  private:
    void take(const KeyEvent& key, InputInstant) {
        changed_ = true;
        if (key.kind == KeyEventKind::Release) return;
        if (pdf_export_takes_key(state_, key)) return;
        dispatch_key(state_, key);
    }
    void take(const MouseEvent& mouse, InputInstant) {
        if (mouse.kind == MouseEventKind::Moved || pdf_export_running(state_.pdf_export)) return;
        changed_ = true;
        dispatch_mouse(state_, mouse);
    }
    void take(const Paste& paste, InputInstant) {
        if (pdf_export_running(state_.pdf_export)) return;
        changed_ = true;
        apply_clipboard_reply(state_, paste.text);
    }
    void take(const CellPixels& cell, InputInstant) {
        changed_ = true;
        state_.terminal.cell_width_px = cell.width;
        state_.terminal.cell_height_px = cell.height;
        state_.terminal.pixel_source = PixelSource::CellReport;
    }
    void take(const WindowPixels& window, InputInstant) {
        changed_ = true;
        TerminalFacts& facts = state_.terminal;
        facts.window_pixels = window;
        if (facts.pixel_source == PixelSource::CellReport) return;
        take_derived_cell_size(facts, derive_cell_size(window, {facts.term_width, facts.term_height}));
    }
    void take(const CursorPosition& position, InputInstant now) {
        changed_ = true;
        if (state_.terminal.text_sizing_probe) record_cursor_report(*state_.terminal.text_sizing_probe, position, now);
    }
    void take(const ProbeReply& reply, InputInstant) {
        changed_ = true;
        take_probe_reply(state_.terminal, reply);
    }
    void take(const KittyReply& reply, InputInstant) {
        if (take_kitty_reply(state_, reply)) changed_ = true;
    }
    void take(const ClipboardReply& reply, InputInstant) {
        changed_ = true;
        if (!state_.osc_paste_deadline) return;
        state_.osc_paste_deadline.reset();
        if (!reply.text) {
            state_.status = fmt::format("OSC paste failed: {}", reply.text.error());
            return;
        }
        apply_clipboard_reply(state_, *reply.text);
    }
    void take(const ObjectFrame& frame, InputInstant now) {
        // A refused frame shows its text with the next redraw.
        if (take_object_frame(state_, platform_.port, apply_clipboard_reply, frame, now)) changed_ = true;
    }
    void take(const ClipboardModeReport& report, InputInstant) {
        changed_ = true;
        take_clipboard_mode(state_, platform_.port, apply_clipboard_reply, report.supported);
    }
    void take(const Notice& notice, InputInstant) {
        changed_ = true;
        state_.status = notice.message;
    }

    EditorState& state_;
    EditorPlatform& platform_;
    bool changed_ = false;
};

// Ends the loop for a watched signal that has arrived.
std::optional<EditorError> signal_stop(EditorPlatform& platform) {
    if (const auto number = platform.signals.pending()) return signal_error(*number);
    return std::nullopt;
}

// The error a failed read or write of the terminal ends the run with. A
// terminal that has been hung up fails reads and writes with EIO, which can
// come before its SIGHUP is seen: both say the terminal has gone away. A
// signal that has arrived names the end itself.
EditorError terminal_failure(IoError error, EditorPlatform& platform) {
    if (auto stop = signal_stop(platform)) return *stop;
    if (error == IoError::from_errno(EIO)) return signal_error(SIGHUP);
    return io_error(std::move(error));
}

}  // namespace

EditorResult<void> event_loop(EditorState& state, EditorPlatform& platform, std::vector<HeldRead> typed) {
    if (auto opened = platform.port.open_input(); !opened) return std::unexpected(io_error(opened.error()));
    struct CloseInput {
        TerminalPort& port;
        ~CloseInput() { port.close_input(); }
    } close_input{platform.port};

    // xterm's Backspace sends the erase character DEL, its Ctrl+Backspace BS.
    InputParser parser(platform.port.erase_character() == 0x7F ? BackspaceByte::Delete : BackspaceByte::Either);
    PortInputDevice port_device(platform.port, platform.clock);
    // The reads made before the loop come first.
    HeldFirstDevice device(port_device, std::move(typed));
    // A save that waits for another program's lock keeps the screen live.
    LiveLockWait live_lock_wait(state, platform, parser, device);
    if (auto sent = send_startup_probes(state, platform.port, platform.clock.now()); !sent) {
        return std::unexpected(io_error(sent.error()));
    }

    // Made before any worker can send: its wake-up is then never lost.
    (void)loop_wake_fd();
    bool redraw = true;
    // While bytes of an unfinished sequence came in lately (a long paste
    // arrives in many reads), the rest is awaited before any background
    // slice runs, so that the slices do not stretch the paste: gives until
    // when.
    const auto rest_of_sequence_due = [&parser](InputInstant now) -> std::optional<InputInstant> {
        if (parser.pending_bytes().empty() || !parser.last_input_at()) return std::nullopt;
        const InputInstant until = *parser.last_input_at() + kLoneEscapeDelay;
        return now < until ? std::optional<InputInstant>(until) : std::nullopt;
    };
    while (true) {
        if (auto stop = signal_stop(platform)) return std::unexpected(*stop);
        // A stop from outside, and the continue after it.
        auto resumed = take_job_control(state, platform);
        if (!resumed) return std::unexpected(terminal_failure(resumed.error(), platform));
        if (*resumed) redraw = true;
        if (state.quit) {
            settle_saved_file_check_before_end(state);
            if (state.document.document.modified) write_recovery_snapshot(state);
            return {};
        }
        Pass pass(state, platform);

        if (auto kept = kitty_housekeeping(state, platform.port, platform.clock.now()); !kept) {
            return std::unexpected(terminal_failure(kept.error(), platform));
        }
        if (redraw) {
            auto frame = render_frame(state);
            if (!frame) return std::unexpected(io_error(frame.error()));
            if (auto sent = frame->send(platform.port); !sent) {
                return std::unexpected(terminal_failure(sent.error(), platform));
            }
            if (auto flushed = platform.port.flush(); !flushed) {
                return std::unexpected(terminal_failure(flushed.error(), platform));
            }
        }

        if (auto resized = pass.check_resize(); !resized) {
            return std::unexpected(terminal_failure(resized.error(), platform));
        }
        pass.check_paste_deadline(platform.clock.now());
        pass.check_transfers(platform.clock.now());
        if (platform.clock.now() - state.last_snapshot_at >= kSnapshotInterval) {
            // A snapshot written here, without its thread, says so at once.
            const std::string before = state.status;
            start_recovery_snapshot(state);
            if (state.status != before) pass.mark_changed();
            state.last_snapshot_at = platform.clock.now();
        }

        if (take_font_service_reply(state)) pass.mark_changed();

        // Background work before waiting: one slice of the pages still to be
        // assigned (the status line shows the cursor's page once known).
        if (!rest_of_sequence_due(platform.clock.now()) && assign_pending_pages(state)) pass.mark_changed();

        // No reply was due when the reads made before the loop came.
        auto items = read_terminal_input(parser, device, device.holding() ? ReplyDue{} : awaited_reply_due(state));
        if (!items) return std::unexpected(terminal_failure(items.error(), platform));
        const InputInstant now = platform.clock.now();
        for (const TerminalInput& item : *items) pass.handle(item, now);
        // What came in while a save waited, after it.
        for (auto held = live_lock_wait.take_held(); !held.empty(); held = live_lock_wait.take_held()) {
            for (const TerminalInput& item : held) pass.handle(item, now);
        }
        pass.send_terminal_writes(platform.clock.now());
        // The room for the last snapshot follows the document as it grows.
        if (keep_snapshot_reserve(state)) pass.mark_changed();

        if (poll_spelling(state)) pass.mark_changed();
        if (poll_recovery_snapshot(state)) pass.mark_changed();
        if (poll_saved_file_check(state)) pass.mark_changed();
        if (poll_raster_results(state.raster_worker)) {
            ++state.renders_version;
            pass.mark_changed();
        }
        if (poll_print_preview(state.print_preview)) pass.mark_changed();
        if (take_pdf_export_result(state)) pass.mark_changed();
        if (resolve_graphics_probe(state, platform.clock.now())) {
            reset_raster_pending(state.raster_worker);
            pass.mark_changed();
        }
        if (resolve_text_sizing_probe(state, platform.clock.now())) pass.mark_changed();
        if (auto keyboard = resolve_keyboard_probe(state.terminal, platform.port, platform.clock.now()); !keyboard) {
            return std::unexpected(terminal_failure(keyboard.error(), platform));
        }
        redraw = pass.changed();

        // Nothing to draw and no slice left (or the rest of a sequence
        // awaited): sleep until input, a worker's result, a signal or the
        // next timer.
        const std::optional<InputInstant> rest_due = rest_of_sequence_due(platform.clock.now());
        if (!redraw && (rest_due || !background_work_pending(state))) {
            std::optional<InputInstant> deadline = next_loop_timer(state);
            if (rest_due) deadline = deadline ? std::min(*deadline, *rest_due) : rest_due;
            auto waited = wait_for_terminal_input(parser, device, deadline, awaited_reply_due(state));
            if (!waited) return std::unexpected(terminal_failure(waited.error(), platform));
        }
    }
}

}  // namespace vt
