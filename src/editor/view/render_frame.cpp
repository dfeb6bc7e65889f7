/*
 * Builds a frame in a fixed order: object renders are queued, rows erased, the scroll settled on
 * the cursor, then document cells, Reveal Codes, status row and pictures are written, and last the
 * popup and cursor, so that later parts lie over earlier ones. `RowDrawer` walks the visible
 * layout rows and remembers the style and colours last sent, to write only changes. The settled
 * scroll position in the state is what turns layout rows and columns into screen places, so it
 * must be fixed before any cell is drawn. A mode with its own screen bypasses all of this.
 */
#include "editor/view/render_frame.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/screen_graphics.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/layout/char_cells.hpp"
#include "editor/objects/inline_objects.hpp"
#include "editor/objects/layout_cell_pixels.hpp"
#include "editor/objects/legacy_glyphs.hpp"
#include "editor/view/mode_drawing.hpp"
#include "editor/view/reveal_codes_pane.hpp"
#include "editor/view/status_line.hpp"
#include "terminal/text_sizing/sized_text.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

// Cells and cursor offsets this far from the left edge count as out of view, whatever the terminal
// width.
constexpr std::uint32_t kFarColumn = 65536;

// The top row that shows the cursor row, moved as little as needed.
std::uint32_t settled_top_row(std::uint32_t top, std::uint32_t cursor_row, std::uint32_t rows) {
    const std::uint32_t visible = std::max<std::uint32_t>(rows, 1);
    if (cursor_row < top) return cursor_row;
    // Puts the cursor on the last visible row: with 23 rows and the cursor on row 30, the top
    // becomes 8. The comparison is made in 64 bits so that `top + visible` cannot overflow.
    if (std::uint64_t{cursor_row} >= std::uint64_t{top} + visible) return cursor_row - visible + 1;
    return top;
}

// Settles `left_column` and `top_row` so that the cursor is visible.
void settle_scroll(EditorState& state, LayoutPosition cursor, std::uint32_t rows) {
    const std::uint32_t width = state.terminal.term_width;
    // Reflow fits the text to the screen, so it has no sideways scroll. Otherwise the view moves
    // just far enough: at width 80 and left 0, a cursor in column 100 gives left 21.
    if (state.layout_mode == LayoutMode::Reflow) {
        state.left_column = 0;
    } else if (cursor.col < state.left_column) {
        state.left_column = cursor.col;
    } else if (std::uint64_t{cursor.col} >= std::uint64_t{state.left_column} + width) {
        state.left_column = cursor.col - std::max<std::uint32_t>(width, 1) + 1;
    }
    state.top_row = settled_top_row(state.top_row, cursor.row, rows);
}

// The text of a sized cell: small capitals show lower-case letters upper-cased.
std::string sized_cell_text(const ScreenCell& cell, StyleFlags style) {
    if ((style & kStyleSmallCaps) != 0 && is_small_caps_lower(cell.ch)) {
        return scalars_to_utf8(upper_case_mapping(cell.ch));
    }
    return utf8_of(cell.ch);
}

// `last_style`, `last_foreground` and `last_background` must equal what `out` has been told so
// far. Writing attributes or colours past them would leave later cells in the wrong look.
struct RowDrawer {
    const EditorState& state;
    const ScreenLayout& layout;
    const CellPalette& palette;
    TerminalOutput& out;
    std::uint32_t rows;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    StyleFlags last_style = 0;
    Rgb last_foreground;
    Rgb last_background;
    std::optional<IoError> error;

    // The range is half open: an anchor at 5 and a cursor at 9 select elements 5 to 8.
    bool selected(std::size_t element) const {
        return selection && selection->first <= element && element < selection->second;
    }

    void draw() {
        const std::uint32_t width = state.terminal.term_width;
        const std::uint32_t left = state.left_column;
        for (std::uint32_t k = 0; k < rows; ++k) {
            const std::uint64_t line = std::uint64_t{state.top_row} + k;
            if (line >= layout.line_count()) break;
            const LayoutRow row = layout.row(static_cast<std::uint32_t>(line));
            for (const ScreenCell& cell : row.cells) {
                if (error) return;
                // A cell is drawn whole or not at all. At width 80, a cell two wide in column 79
                // would end at 81 and is skipped.
                if (cell.col < left || cell.col - left >= kFarColumn ||
                    std::uint64_t{cell.col} + cell.width > std::uint64_t{left} + width) {
                    continue;
                }
                // Styles are looked up by the index within the row, but the selection needs the
                // index in the document, hence the added base.
                draw_cell(cell, row.element_base + cell.element, row.styles[cell.element], k);
            }
        }
        // Ends with all attributes off, so that the pane and status row drawn next don't inherit
        // the last cell's style.
        write_attribute_change(out, last_style, 0);
        last_style = 0;
    }

    void draw_cell(const ScreenCell& cell, std::size_t element, StyleFlags style, std::uint32_t k) {
        // Enlarged text needs all its rows inside the text area. At scale 2 with 23 rows, a cell
        // on row 21 is drawn sized, while one on row 22 would reach the status row and falls back
        // to the plain character.
        const bool sized = cell.scale && std::uint64_t{k} + cell.scale->scale <= rows;
        // The sizing sequence already carries the script's size and place, so the attributes for
        // it are dropped; the plain fallback keeps them.
        if (sized) style = static_cast<StyleFlags>(style & ~(kStyleSuperscript | kStyleSubscript));
        write_attribute_change(out, last_style, style);
        const auto [foreground, background] = palette.colors(style, selected(element));
        if (foreground != last_foreground) {
            out.foreground(foreground);
            last_foreground = foreground;
        }
        if (background != last_background) {
            out.background(background);
            last_background = background;
        }
        out.move_to(cell.col - state.left_column, k);
        if (sized) {
            // The layout width includes the scale, while the sequence takes the width before
            // scaling: 4 cells at scale 2 give 2. A count of 256 or more would not fit the byte
            // and becomes 1.
            const std::uint32_t cells = cell.width / cell.scale->scale;
            const auto sequence = sized_text_sequence(*cell.scale, sized_cell_text(cell, style),
                                                      static_cast<std::uint8_t>(cells >= 256 ? 1 : cells));
            // Keeps the first error; `draw` stops at the next cell and `render_frame` returns the
            // error instead of the frame.
            if (!sequence) {
                if (!error) error = sequence.error();
                return;
            }
            out.raw(tmux_wrap(*sequence));
        } else {
            out.raw(utf8_of(cell.ch));
        }
        last_style = style;
    }
};

// Asks for the renders of the objects near the rows the frame will show,
// and reports a render that failed.
void queue_object_renders(EditorState& state) {
    begin_render_frame(state.raster_worker);
    if (state.terminal.graphics_backend == GraphicsBackend::Text || !layout_cell_pixels(state)) return;
    const ScreenLayout& layout = refresh_screen_layout(state);
    const std::uint32_t rows = text_rows(state);
    // The scroll in the state is not settled yet, so the coming top row is worked out with the
    // same function `settle_scroll` uses. Otherwise renders would be queued around the old place
    // after a jump.
    const std::uint32_t top = settled_top_row(state.top_row, layout.position(state.cursor).row, rows);
    queue_nearby_renders(state, layout, top, rows);
    // Taking the error out reports it once. The status row is drawn later in this same frame and
    // so can show it.
    if (auto error = std::exchange(state.raster_worker.last_error, std::nullopt)) {
        state.status = fmt::format(kInlinePreviewUnavailable, *error);
    }
}

}  // namespace

// `draw_reveal_codes` works out its height by the same rule; the two must change together, or the
// pane and the text would overlap or leave a gap.
std::uint32_t pane_rows(const EditorState& state) {
    return state.reveal_codes && state.terminal.term_height >= 8 ? 5 : 1;
}

// A terminal of 24 rows gives 23, or 19 with Reveal Codes; one of a single row gives 0.
std::uint32_t text_rows(const EditorState& state) {
    const std::uint32_t height = state.terminal.term_height;
    const std::uint32_t pane = pane_rows(state);
    return height > pane ? height - pane : 0;
}

IoResult<TerminalOutput> render_frame(EditorState& state) {
    TerminalOutput out;
    const std::uint32_t width = state.terminal.term_width;
    const std::uint32_t height = state.terminal.term_height;
    // An empty terminal gets an empty frame, which also keeps `width - 1` below from wrapping
    // round.
    if (width == 0 || height == 0) return out;
    if (auto own = draw_own_screen(state)) return std::move(*own);
    out.raw(kFrameStart);
    reset_raster_pending(state.raster_worker);
    queue_object_renders(state);

    clear_graphics(state, out);
    const Rgb text = theme_color(state.theme, "text");
    const Rgb canvas = theme_color(state.theme, "canvas");
    // The drawer starts from these same two colours, so a first cell that uses them writes no
    // colour change.
    out.foreground(text);
    out.background(canvas);
    for (std::uint32_t row = 0; row < height; ++row) {
        out.move_to(0, row);
        out.erase_line();
    }

    const ScreenLayout& layout = refresh_screen_layout(state);
    const std::uint32_t rows = text_rows(state);
    const LayoutPosition cursor = layout.position(state.cursor);
    settle_scroll(state, cursor, rows);

    const CellPalette palette(state.theme);
    RowDrawer drawer{state, layout, palette, out, rows, std::nullopt, 0, text, canvas, std::nullopt};
    // An anchor on the cursor marks nothing. The cursor may lie before or after the anchor, so the
    // ends are put in order.
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        drawer.selection =
            std::pair{std::min(*state.block_anchor, state.cursor), std::max(*state.block_anchor, state.cursor)};
    }
    if (rows > 0) drawer.draw();
    if (drawer.error) return std::unexpected(*drawer.error);

    draw_reveal_codes(state, out);
    draw_status_line(state, out);
    out.flush();
    // Pictures are drawn in Normal mode only, so a popup does not have to share the screen with
    // them.
    if (std::holds_alternative<mode::Normal>(state.mode)) {
        draw_inline_objects(out, state, visible_placements(layout, state.top_row, rows), rows);
        draw_legacy_glyphs(out, state, layout, rows);
    }

    const OverText popup_cursor = draw_mode_popup(state, out);
    const std::uint32_t on_screen_row = cursor.row > state.top_row ? cursor.row - state.top_row : 0;
    if (popup_cursor) {
        if (popup_cursor->at) {
            out.move_to(popup_cursor->at->first, popup_cursor->at->second);
            out.show_cursor();
        } else {
            out.hide_cursor();
        }
    } else if (on_screen_row >= rows) {
        // With the scroll settled, the cursor's row lies in the text area unless that area has no
        // rows, as on a terminal one row high.
        out.hide_cursor();
    } else {
        const std::uint32_t offset = cursor.col > state.left_column ? cursor.col - state.left_column : 0;
        // Reflow does not scroll sideways, so a cursor beyond the right edge is held in the last
        // column: column 80 at width 80 shows in 79.
        const std::uint32_t column = offset >= kFarColumn ? width - 1 : std::min(offset, width - 1);
        out.move_to(column, on_screen_row);
        out.show_cursor();
    }
    out.flush();
    return out;
}

}  // namespace vt
