#include "editor/app/run_editor.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>

#include <fmt/format.h>

#include "base/memory_reserve.hpp"
#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "document/history/history.hpp"
#include "editor/app/event_loop.hpp"
#include "editor/app/input_while_loading.hpp"
#include "editor/app/left_to_exit.hpp"
#include "editor/app/pixel_geometry.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/app/watched_load.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/recovery_offer.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/saved_file_check.hpp"
#include "editor/files/snapshot_reserve.hpp"
#include "export/open/markdown_path.hpp"
#include "terminal/capabilities/locale_check.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

GraphicsBackend backend_of(GraphicsMode mode) {
    switch (mode) {
        case GraphicsMode::Kitty: return GraphicsBackend::Kitty;
        case GraphicsMode::Sixel: return GraphicsBackend::Sixel;
        case GraphicsMode::Braille: return GraphicsBackend::Braille;
        default: return GraphicsBackend::Text;
    }
}

// Lets go of what the editor can do without at its end: the undo history
// (a long paste is held there again) and the layouts of the screen and the
// pages, so that the snapshot has room.
void drop_what_can_be_rebuilt(EditorState& state) {
    clear_history(state.history);
    state.layout_cache = LayoutCache{};
    empty_page_layout_cache(state);
}

}  // namespace

std::string out_of_memory_end(const EditorState& state) {
    if (!state.document.document.modified && !state.subdocument_edit) {
        return fmt::format("{}; the document had no unsaved changes", kOutOfMemoryEnd);
    }
    if (recovery_snapshot_written(state)) {
        return fmt::format("{}; the unsaved work is in the recovery snapshot {}", kOutOfMemoryEnd,
                           display_safe(state.recovery_file.native()));
    }
    return fmt::format("{}; no recovery snapshot could be written: {}", kOutOfMemoryEnd, state.status);
}

void remove_run_images(EditorState& state, TerminalPort& port) {
    std::set<std::uint32_t> ids = std::exchange(state.shown_kitty_ids, {});
    for (const auto& [key, id] : std::exchange(state.raster_worker.object_kitty_ids, {})) ids.insert(id);
    for (const auto& [key, id] : std::exchange(state.glyphs.glyph_kitty_ids, {})) ids.insert(id);
    for (std::uint32_t id : ids) (void)port.write(tmux_wrap(kitty_delete_command(id, false)));
    for (const auto& [first, end] : std::exchange(state.image_rows, {})) {
        for (std::uint32_t row = first; row < end; ++row) {
            (void)port.write("\x1b[" + std::to_string(row + 1) + ";1H\x1b[2K");
        }
    }
    (void)port.flush();
}

EditorState initial_editor_state(EditOptions options, LoadedDocument document, EditorPlatform& platform,
                                 GridSize first_grid, std::string unopened) {
    EditorState state;
    state.raster_worker = start_raster_worker();
    state.glyphs = new_glyph_cache();
    state.spell_settings = spell_settings_from_env();
    state.image_importer = start_image_loader();
    const std::optional<std::filesystem::path> path =
        options.file ? std::optional<std::filesystem::path>(*options.file) : std::nullopt;
    TerminalFacts& facts = state.terminal;

    const auto window = known_window_pixels(platform.port.window_pixels());
    take_derived_cell_size(facts, window ? derive_cell_size(*window, first_grid) : std::nullopt);
    const auto grid = platform.port.grid_size();
    facts.term_width = grid ? grid->columns : 80;
    facts.term_height = grid ? grid->rows : 25;

    facts.graphics_backend = backend_of(options.graphics);
    const bool explicit_images = options.graphics == GraphicsMode::Kitty || options.graphics == GraphicsMode::Sixel;
    if (path && is_markdown_path(*path)) {
        state.status = kMarkdownStatus;
    } else if (explicit_images && facts.pixel_source == PixelSource::Unknown) {
        state.status = kWaitingForPixelsStatus;
    } else {
        state.status = kReadyStatus;
    }

    // The save's change check holds the bytes the document was read from,
    // not the file read again: no second read, no second copy, and a file
    // changed since the open is seen as changed. A document held blank (the
    // file of an interrupted save that did not open) checks the file as it
    // is.
    struct stat info {};
    if (path && ::stat(path->c_str(), &info) == 0) {
        if (!document.source.empty()) {
            state.disk_bytes = DiskBytes(document.source);
        } else if (auto bytes = read_regular_file(*path)) {
            state.disk_bytes = std::move(*bytes);
        }
    }
    state.disk_path = path.value_or(std::filesystem::path());
    state.file_path = path;
    offer_recovery(state, path, std::move(unopened));
    state.start_status = state.status;
    state.source_is_wp6 = document.file.major_version == 2;
    state.document = std::move(document);
    // The document as loaded is the saved state of its history.
    if (open_document(state).modified) {
        forget_saved(state.history);
    } else {
        mark_saved(state.history, open_document(state));
    }

    facts.window_pixels = known_window_pixels(platform.port.window_pixels());
    const InputInstant now = platform.clock.now();
    state.last_snapshot_at = now;
    if (options.graphics == GraphicsMode::Auto) {
        facts.graphics_probe_deadline = now + std::chrono::seconds(1);
        facts.fallback_backend = locale_is_utf8() ? GraphicsBackend::Braille : GraphicsBackend::Text;
    }
    state.theme = std::move(options.theme);
    state.unicode_saves = options.unicode;
    state.text_sizing_mode = options.text_sizing;
    facts.text_sizing_active = options.text_sizing == TextSizingMode::On;
    return state;
}

EditorResult<void> run_loop_out_of_memory_safe(EditorState& state, EditorPlatform& platform,
                                               std::vector<HeldRead> typed) {
    try {
        return event_loop(state, platform, std::move(typed));
    } catch (const std::bad_alloc&) {
        // What the key or the frame was building is freed by now; the edits
        // made so far are in the state, for the recovery snapshot.
        return std::unexpected(EditorError::from_io(IoError::other(std::string(kOutOfMemoryEnd))));
    }
}

EditorResult<void> run_editor(EditOptions options, EditorPlatform& platform) {
    const std::optional<std::filesystem::path> path =
        options.file ? std::optional<std::filesystem::path>(*options.file) : std::nullopt;
    // The terminal is the editor's before the document loads: nothing typed
    // meanwhile is echoed, and the keys are read as they come.
    if (auto set_up = set_up_terminal(platform.port); !set_up) {
        return std::unexpected(EditorError::from_io(set_up.error()));
    }
    // The state outlives the guard: the terminal is restored before the
    // state (and the threads it owns) goes away.
    std::optional<EditorState> state;
    if (platform.emergency_restore) set_emergency_restore(restore_bytes(true));
    TerminalGuard guard(platform.port);

    // A document that a killed save left part new, part old may not open:
    // it is held blank, so that its backup can be restored.
    auto unopened = std::make_shared<std::string>();
    // Until it has loaded, the interrupt key (Ctrl-C) still interrupts, as
    // before the editor started.
    (void)platform.port.keep_signal_keys(true);
    InputWhileLoading input(platform, options.theme, options.file.value_or(""));
    auto document = load_watching_signals(
        [path, unopened] {
            delay_load_for_tests();
            auto loaded = load_editor_document(path);
            if (loaded || !path || !has_interrupted_save(*path)) return loaded;
            *unopened = loaded.error().message();
            return blank_editor_document();
        },
        platform.signals, [&input] { input.wait(); });
    std::vector<HeldRead> typed = input.finish();
    if (!document) return std::unexpected(document.error());
    if (auto keys = platform.port.keep_signal_keys(false); !keys)
        return std::unexpected(EditorError::from_io(keys.error()));
    const auto grid = platform.port.grid_size();
    if (!grid) return std::unexpected(EditorError::from_io(grid.error()));

    // Room for the last snapshot, should memory run out.
    MemoryReserve reserve(snapshot_reserve_size(document->file.bytes.size(), document->document.elements.size()));
    state.emplace(
        initial_editor_state(std::move(options), std::move(*document), platform, *grid, std::move(*unopened)));
    state->snapshot_reserve = std::move(reserve);
    EditorResult<void> result = run_loop_out_of_memory_safe(*state, platform, std::move(typed));
    if (!result) {
        const bool out_of_memory = result.error().message() == kOutOfMemoryEnd;
        if (out_of_memory) {
            state->snapshot_reserve.release();
            // A snapshot being encoded on its thread holds a buffer as
            // large as the one the last snapshot needs: it ends first.
            wait_until_recovery_snapshot_written();
            drop_what_can_be_rebuilt(*state);
        }
        // The snapshot after running out of memory may run out again: the
        // terminal is still restored, and the error still told.
        try {
            settle_saved_file_check_before_end(*state);
            write_recovery_snapshot(*state);
        } catch (const std::bad_alloc&) {
            // The reason out_of_memory_end gives: not the last status shown.
            state->status = "there was not enough memory left for it";
        }
        if (out_of_memory) result = std::unexpected(EditorError::from_io(IoError::other(out_of_memory_end(*state))));
    }
    remove_run_images(*state, platform.port);
    if (platform.process_ends_after) leave_to_process_exit(*state);
    return result;
}

}  // namespace vt
