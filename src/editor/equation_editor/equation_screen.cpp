/*
 * Draws the equation editor: title, information row, preview, divider, source pane, palette and
 * status row. The preview is asked for by a key and looked up among the worker's render states, so
 * a frame can be drawn while the picture is still pending. `shown_viewport` remembers the geometry
 * and the key of the picture on screen between frames. A changed geometry repaints everything, a
 * changed key redraws the picture alone, and the text parts are written anew on each frame.
 */
#include "editor/equation_editor/equation_screen.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/utf8.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/draw/screen_graphics.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/equation_editor/source_layout.hpp"
#include "editor/equation_editor/split_geometry.hpp"
#include "editor/objects/layout_cell_pixels.hpp"
#include "editor/objects/place_graphic.hpp"
#include "editor/objects/viewport_render.hpp"
#include "editor/objects/viewport_tiles.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

constexpr std::string_view kVerticalDivider = "\u2502";

// How kitty images travel, as the information row names it.
constexpr std::array<std::string_view, 4> kMediumLabels{"inline PNG", "PNG file", "temporary PNG", "shared-memory PNG"};
// The labels are indexed by the enum's value, so reordering KittyMedium must fail to compile
// rather than show the wrong name.
static_assert(static_cast<std::size_t>(KittyMedium::Direct) == 0 && static_cast<std::size_t>(KittyMedium::File) == 1 &&
              static_cast<std::size_t>(KittyMedium::TempFile) == 2 &&
              static_cast<std::size_t>(KittyMedium::SharedMemory) == 3);

void clear_rect(TerminalOutput& out, const CellRect& rect) {
    // Terminals read an erase count of 0 as 1, so an empty rectangle must send nothing.
    if (rect.width == 0) return;
    for (std::uint32_t k = 0; k < rect.height; ++k) {
        out.move_to(rect.column, rect.row + k);
        out.erase_chars(rect.width);
    }
}

// The palette's state is part of the geometry because the popup covers other parts of the screen;
// opening or closing it has to bring a full repaint.
bool same_geometry(const ShownViewport& shown, std::uint16_t width, std::uint16_t height, bool palette,
                   const CellRect& source) {
    return shown.width == width && shown.height == height && shown.palette_open == palette &&
           shown.source_pane == source;
}

// The state text of a finished preview, by the marks of its tiles.
std::string_view finished_preview_text(const render_state::Done& done) {
    if (!done.tiles) return kPreviewLive;
    // Takes a pointer to the mark to test, so one search serves both. Missing glyphs are asked for
    // first and win over diagnostics when tiles carry both.
    const auto any = [&](bool CellImage::*mark) {
        return std::any_of(done.tiles->begin(), done.tiles->end(),
                           [mark](const CellImageTile& tile) { return tile.image.*mark; });
    };
    if (any(&CellImage::missing)) return kPreviewMissingGlyphs;
    if (any(&CellImage::has_diagnostics)) return kPreviewIncomplete;
    return kPreviewLive;
}

// Why no preview was asked for.
std::string_view no_request_text(const EditorState& state, bool blank) {
    // The order sets which reason is shown: an empty source comes before a text-only terminal, and
    // that before an unknown cell size. With none of these, as when the palette is open, the text
    // is the live one.
    if (blank) return kPreviewTypeSource;
    if (state.terminal.graphics_backend == GraphicsBackend::Text) return kPreviewTextOnly;
    return state.terminal.pixel_source == PixelSource::Unknown ? kPreviewWaitingForCells : kPreviewLive;
}

}  // namespace

std::string geometry_status_text(std::uint16_t cell_width, std::uint16_t cell_height, PixelSource source,
                                 const std::optional<WindowPixels>& window, std::uint16_t preview_columns,
                                 std::uint16_t preview_rows) {
    // Without a known pixel source the numbers would mean nothing, so the information row gets no
    // geometry at all.
    if (source == PixelSource::Unknown) return {};
    const std::string window_text = window ? fmt::format("{}\u00d7{}", window->width, window->height) : "?";
    // The preview's size is columns times cell width: 100 columns of 9 pixels give 900. The
    // factors are widened to 32 bits first, as two 16-bit values can have a product too large for
    // a signed int.
    return fmt::format(" \u00b7 cell {}\u00d7{} \u00b7 window {} \u00b7 preview {}\u00d7{} px", cell_width, cell_height,
                       window_text, std::uint32_t{preview_columns} * cell_width,
                       std::uint32_t{preview_rows} * cell_height);
}

std::pair<std::uint32_t, std::uint32_t> draw_source_pane(TerminalOutput& out, std::u32string_view source,
                                                         std::size_t cursor, const CellRect& pane) {
    const SourceLayout layout = wrap_source_lines(source, cursor, pane.width);
    // The first line shown follows from the cursor's line and the pane's height, so the view
    // scrolls with the cursor and no scroll position is stored.
    const std::uint32_t first = first_visible_line(layout.cursor.line, pane.height);
    // Added in 64 bits so that a large first line plus the height cannot wrap.
    const std::uint64_t end = std::uint64_t{first} + pane.height;
    for (const SourceCell& cell : layout.cells) {
        if (cell.line < first || cell.line >= end) continue;
        out.move_to(pane.column + cell.column, pane.row + (cell.line - first));
        out.raw(utf8_of(cell.ch));
    }
    return {pane.column + layout.cursor.column, pane.row + (layout.cursor.line - first)};
}

void draw_equation_palette(const EditorState& state, TerminalOutput& out, std::uint8_t selected) {
    std::vector<std::string> items;
    items.reserve(kEquationPalette.size());
    for (std::u32string_view item : kEquationPalette) items.push_back(scalars_to_utf8(item));
    (void)draw_popup(out, state.theme, state.terminal.term_width, state.terminal.term_height, "Equation Palette",
                     marked_menu_lines(items, selected));
}

IoResult<TerminalOutput> render_equation_editor(EditorState& state, const mode::EquationEditor& editor) {
    TerminalOutput out;
    const std::uint16_t w = state.terminal.term_width;
    const std::uint16_t h = state.terminal.term_height;
    // Besides having nothing to draw, a zero size would make `w - 1u` and `h - 1u` wrap further
    // down.
    if (w == 0 || h == 0) return out;
    out.raw("\x1b[0m\x1b[75m");
    const Rgb background = theme_color(state.theme, "equation_background");
    const Rgb text = theme_color(state.theme, "equation_text");
    // Set before any erasing, because many terminals fill erased cells with the current
    // background.
    out.background(background);
    out.foreground(text);

    const SplitGeometry geometry = split_pane_geometry(state.split_ratio, state.split_side_by_side, w, h);
    const CellRect& preview = geometry.first;
    const CellRect& source_pane = geometry.second;
    RasterWorker& worker = state.raster_worker;
    begin_render_frame(worker);
    if (!worker.shown_viewport || !same_geometry(*worker.shown_viewport, w, h, editor.palette_open, source_pane)) {
        clear_graphics(state, out);
        for (std::uint32_t row = 0; row < h; ++row) {
            out.move_to(0, row);
            out.erase_line();
        }
        // The empty key says that no picture is on screen after the clearing, so a finished render
        // is drawn again even if its key has not changed.
        worker.shown_viewport = ShownViewport{std::nullopt, w, h, editor.palette_open, source_pane};
    }
    ShownViewport& shown = *worker.shown_viewport;

    out.move_to(0, 0);
    out.raw(fit_display_text(kEquationEditorTitle, w));

    const bool blank = trim_white_space(std::u32string_view(editor.source)).empty();
    const GraphicsBackend backend = state.terminal.graphics_backend;
    const auto cell = layout_cell_pixels(state);
    std::optional<RenderKey> key;
    // Each condition stands for a case in which a picture could not or should not be shown. An
    // open palette also holds back the request, which keeps the picture from being drawn under the
    // popup.
    if (!editor.palette_open && !blank && backend != GraphicsBackend::Text && preview.width > 0 && preview.height > 0 &&
        cell) {
        const auto [cw, ch] = *cell;
        key = request_viewport_render(worker, scalars_to_utf8(editor.source), cw, ch,
                                      ObjectColors{backend, text, background}, std::uint32_t{preview.width} * cw,
                                      std::uint32_t{preview.height} * ch);
    }

    // Does nothing when no picture is up, so frames without a preview do not keep clearing the
    // same area.
    const auto remove_image = [&] {
        if (!shown.key) return;
        clear_graphics(state, out);
        clear_rect(out, preview);
        shown.key.reset();
    };
    std::string_view state_text;
    const RenderState* render = key ? render_state_of(worker, *key) : nullptr;
    if (!key) {
        state_text = no_request_text(state, blank);
        remove_image();
    } else if (render == nullptr || std::holds_alternative<render_state::Pending>(*render)) {
        // The picture already on screen is left in place while the new one is being made, which
        // avoids an empty pane between edits.
        state_text = kPreviewUpdating;
    } else if (std::holds_alternative<render_state::Failed>(*render)) {
        state_text = kPreviewFailed;
        remove_image();
    } else {
        const auto& done = std::get<render_state::Done>(*render);
        state_text = finished_preview_text(done);
        // The same key means that this picture is already up, so moving the source cursor does not
        // send the tiles again. Old graphics and cells are cleared first, so nothing of the
        // previous picture shows around the new one.
        if (shown.key != key) {
            clear_graphics(state, out);
            clear_rect(out, preview);
            draw_viewport_tiles(out, state, done, preview.column, preview.row);
            shown.key = key;
        }
    }

    // Drawing the tiles may have left other colours behind, so they are set again for the text
    // that follows.
    out.background(background);
    out.foreground(text);
    if (h >= 4) {
        const bool kitty = backend == GraphicsBackend::Kitty;
        const std::string_view medium = kitty ? kMediumLabels[static_cast<std::size_t>(state.kitty.medium)] : "";
        // An error from the image transport takes the place of the preview's state, since a render
        // can be finished and still not reach the screen.
        const std::string_view shown_state = state.kitty.last_error ? *state.kitty.last_error : state_text;
        const TerminalFacts& facts = state.terminal;
        const std::string geometry_text =
            geometry_status_text(facts.cell_width_px, facts.cell_height_px, facts.pixel_source, facts.window_pixels,
                                 preview.width, preview.height);
        out.move_to(0, 1);
        out.erase_line();
        out.raw(fit_display_text(
            fmt::format("{} {} \u00b7 {}{}", graphics_backend_label(backend), medium, shown_state, geometry_text), w));
    }

    if (state.split_side_by_side) {
        // A divider without width has no column of its own, so no line is drawn for it.
        if (geometry.divider.width > 0) {
            for (std::uint32_t k = 0; k < geometry.divider.height; ++k) {
                out.move_to(geometry.divider.column, geometry.divider.row + k);
                out.raw(kVerticalDivider);
            }
        }
    } else if (h > 3) {
        out.move_to(0, geometry.divider.row);
        out.erase_line();
        out.raw(fit_display_text(kEquationDividerText, w));
    }

    // The pane is emptied on each frame because draw_source_pane writes just the cells that hold
    // characters; deleted text would otherwise stay visible.
    clear_rect(out, source_pane);
    // The bottom left corner serves when the source pane has no room for a cursor.
    std::pair<std::uint32_t, std::uint32_t> cursor{0, h - 1u};
    if (source_pane.width > 0 && source_pane.height > 0) {
        cursor = draw_source_pane(out, editor.source, editor.cursor, source_pane);
    }
    // Comes after the panes so that the popup lies on top of them.
    if (editor.palette_open) draw_equation_palette(state, out, editor.palette_choice);
    draw_status_row(state, out, kEquationEditorHints);
    // Done after the status row, as the other drawing moves the terminal's cursor. The limits keep
    // it on the screen: at width 80, column 80 becomes 79.
    out.move_to(std::min<std::uint32_t>(cursor.first, w - 1u), std::min<std::uint32_t>(cursor.second, h - 1u));
    out.show_cursor();
    out.flush();
    return out;
}

}  // namespace vt
