// Everything the running editor knows, in one value owned by the event loop
// on the main thread: the open document and its history, the cursor and
// block, the mode, the status line, the display settings, the terminal's
// facts, the images on screen, and the caches that follow the document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/memory_reserve.hpp"
#include "document/files/document_lock.hpp"
#include "document/history/history.hpp"
#include "document/model/document.hpp"
#include "document/wp5/file/disk_bytes.hpp"
#include "editor/layout/layout_types.hpp"
#include "editor/layout/screen_layout.hpp"
#include "editor/model/change_log.hpp"
#include "editor/model/editor_mode.hpp"
#include "editor/model/font_request.hpp"
#include "editor/model/graphics_backend.hpp"
#include "editor/model/subdocument_edit.hpp"
#include "editor/model/terminal_facts.hpp"
#include "editor/pages/page_layout_cache.hpp"
#include "editor/workers/image_importer.hpp"
#include "editor/workers/pdf_export_job.hpp"
#include "editor/workers/print_preview_state.hpp"
#include "editor/workers/raster_worker.hpp"
#include "editor/workers/recovery_writer.hpp"
#include "editor/workers/worker_thread.hpp"
#include "export/open/loaded_document.hpp"
#include "export/spelling/spell_settings.hpp"
#include "export/spelling/spell_worker.hpp"
#include "terminal/capabilities/cursor_position_report.hpp"
#include "terminal/capabilities/pixel_reports.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/input/input_parser.hpp"
#include "terminal/legacy_glyph/glyph_cache.hpp"
#include "terminal/text_sizing/text_sizing_mode.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

// A left-button press in the text area not yet released: the anchor element
// of the press and the cell it happened on.
struct MouseDrag {
    std::size_t drag_anchor = 0;
    std::uint16_t drag_column = 0;
    std::uint16_t drag_row = 0;
};

// The screen layout of the open document and what it was built from.
struct LayoutCacheKey {
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    std::uint32_t width = 0;
    LayoutMode mode = LayoutMode::Reflow;
    bool text_sizing = false;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> cell_pixels;
    GraphicsBackend backend = GraphicsBackend::Text;
    Rgb object_text;
    Rgb object_canvas;
    std::uint64_t renders_version = 0;
    std::uint64_t pages_version = 0;  // Literal mode: the page layout's
    friend bool operator==(const LayoutCacheKey&, const LayoutCacheKey&) = default;
};

struct LayoutCache {
    std::optional<LayoutCacheKey> key;
    ScreenLayout layout;
};

// Bytes a command asks the event loop to send to the terminal: a clipboard
// copy, or the clipboard query of a paste.
struct PendingTerminalWrite {
    std::string bytes;
    bool paste_query = false;
};

struct EditorState {
    // Document and files.
    LoadedDocument document;
    std::optional<std::filesystem::path> file_path;
    bool source_is_wp6 = false;
    // The bytes last read from or written to `disk_path`, shared (a save's
    // read-back check works on the same buffers).
    std::optional<DiskBytes> disk_bytes;
    std::filesystem::path disk_path;
    // This run's recovery snapshot; empty where snapshots of the document
    // have no place (recovery_files.hpp), which the status says once
    // (`snapshots_off_told`).
    std::filesystem::path recovery_file;
    std::optional<std::filesystem::path> found_recovery_file;
    bool snapshots_off_told = false;
    // The snapshot failure last shown, not shown again while it repeats.
    std::string snapshot_failure_shown;
    // Asked while a save waits for another program's lock on the document
    // (document_lock.hpp): the run keeps the screen live and gives up on
    // F1. Empty outside a run, where a save waits a while at most.
    LockWait lock_wait;
    // Advanced whenever the open document is replaced as a whole; a key
    // that sees it change records no undo step.
    std::uint64_t document_generation = 0;
    History history;
    bool unicode_saves = true;
    std::uint8_t save_format = 2;  // 0 WP 5.1, 1 WP 6.0, 2 the document's origin
    bool quit_after_save = false;
    // What the last save left out of its file, as Exit names it ("Left out
    // of notes.md: 1 footnote"); empty when it kept everything. Exit asks
    // before leaving while it is set.
    std::string left_out_of_save;

    // Cursor, selection and clips.
    std::size_t cursor = 0;
    std::optional<std::uint32_t> goal_column;
    std::optional<std::size_t> block_anchor;
    std::optional<std::size_t> deletion_anchor;
    Document block_buffer;
    std::vector<Document> deletions;  // the Undelete list, newest first, at most 3
    bool pending_block_paste = false;
    bool typeover = false;
    bool home_prefix = false;
    std::optional<MouseDrag> mouse_drag;

    // Mode and messages.
    EditorMode mode = mode::Normal{};
    std::optional<SubdocumentEdit> subdocument_edit;
    std::string status;
    Document last_search;
    bool quit = false;
    // The newest older recovery snapshot found at start, offered to the user.
    std::optional<std::filesystem::path> recovery_offer;
    // The status holds a warning or refusal found at start, which the
    // start-up probes' own status does not replace.
    bool status_warns = false;
    // The status shown at start, which the start-up probes' own status
    // replaces only while nothing else has been said since (a key pressed in
    // the first second keeps its answer, "Saved" say).
    std::string start_status;

    // Display settings.
    Theme theme;
    LayoutMode layout_mode = LayoutMode::Reflow;
    bool reveal_codes = false;
    std::uint32_t top_row = 0;
    std::uint32_t left_column = 0;
    std::uint8_t position_unit = 0;
    std::uint32_t split_ratio = 6667;
    bool split_side_by_side = false;
    bool split_dragging = false;
    TextSizingMode text_sizing_mode = TextSizingMode::Auto;

    TerminalFacts terminal;

    // Images on the screen: the kitty ids placed since the last clear, the
    // ids whose image data the terminal keeps for reuse, and the rows that
    // hold images written as escape bytes.
    std::set<std::uint32_t> shown_kitty_ids;
    // The glyph bitmaps and images, and the kitty ids of glyph images.
    GlyphCache glyphs;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> image_rows;

    // Timers.
    InputInstant last_snapshot_at{};
    // How the recovery snapshot and the save's check start their threads
    // (tests put in one that fails, as a process without room for another
    // thread would).
    ThreadStarter worker_starter = start_thread;
    // Address space set aside for the recovery snapshot written when memory
    // runs out, kept in step with the document (snapshot_reserve.hpp), and
    // whether the status said that it could not grow.
    MemoryReserve snapshot_reserve;
    bool snapshot_reserve_short_told = false;
    // How that room grows (tests put in one that gets none, as a process
    // at its limit would).
    bool (*grow_reserve)(MemoryReserve& reserve, std::size_t bytes) = [](MemoryReserve& reserve, std::size_t bytes) {
        return reserve.grow_to(bytes);
    };
    std::optional<InputInstant> osc_paste_deadline;
    std::vector<PendingTerminalWrite> terminal_writes;

    // The object raster thread's client side: the render cache and the
    // kitty ids of object images.
    RasterWorker raster_worker;
    // How kitty images travel, and the payloads awaiting the terminal's word.
    KittyTransport kitty;
    // The print preview: its job, snapshot and page.
    PrintPreviewState print_preview;
    // The Print menu's PDF export while it typesets.
    PdfExportState pdf_export;
    // The image loader's client side, the clipboard and drop transfers, and
    // where their object will go.
    ImageImporter image_importer;
    // The font-service request in flight.
    FontRequest font_request;

    // The spelling thread's handle (made by the spell check), whether a
    // request awaits its reply, and how Aspell is run.
    std::unique_ptr<SpellWorker> spell_worker;
    bool spell_pending = false;
    SpellSettings spell_settings;

    // The caches that follow the document, and the log they follow it by.
    ChangeLog change_log;
    LayoutCache layout_cache;
    PageLayoutCache page_layout_cache;
    // Incremented when an object render finishes, so that layouts that
    // looked the object up are built again.
    std::uint64_t renders_version = 0;
    // The reference paths the tests compare against: undo records from whole
    // copies of the element list, and a layout built afresh after every
    // change.
    bool whole_document_paths = false;

    // Last, so that it goes first: a recovery snapshot still being written
    // is waited for and dropped before the rest of the state goes.
    RecoverySnapshotsEnd recovery_snapshots_end;
};

}  // namespace vt
