/*
 * Draws the preview and asks for the page picture it needs. The terminal's size, cell pixels and
 * graphics backend, with the current page, form a request; a rendered page is used only when it
 * was made for an equal request. The request last drawn is kept in the preview state, so a later
 * draw with the same one refreshes the title and status and leaves the picture alone. Until a
 * matching page exists, a popup shows the message instead.
 */
#include "editor/preview/print_preview_screen.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/draw/screen_graphics.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/objects/place_graphic.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/sixel/sixel_image.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

// Rows the page may not use: one above it, as pages start at row 1 at the earliest, and two below.
constexpr std::uint32_t kPreviewChromeRows = 3;

// Unsigned subtraction would wrap to a huge number when b is larger; here 3 - 5 gives 0.
std::uint32_t sub0(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

// The viewport side in pixels; with Sixel no more whole cells than fit in
// one sixel image.
std::uint32_t viewport_side(std::uint32_t cells, std::uint16_t cell, GraphicsBackend backend) {
    const std::uint32_t pixels = cells * std::uint32_t{cell};
    if (backend != GraphicsBackend::Sixel || cell == 0) return pixels;
    // Dividing before multiplying rounds down to whole cells: were the limit 1000 and the cell 16
    // pixels, the side would be at most 992. The test above keeps a zero cell from the division.
    return std::min(pixels, kRgbSixelMaxSide / cell * cell);
}

void draw_page(EditorState& state, TerminalOutput& out, const PreviewPage& page, GraphicsBackend backend) {
    const std::uint32_t width = state.terminal.term_width;
    const std::uint32_t body = sub0(state.terminal.term_height, kPreviewChromeRows);
    // Centres the page: 60 columns in a width of 80 start at column 10, and 11 rows in a body of
    // 21 start at row 6. A page larger than the space starts at column 0 and row 1.
    const std::uint32_t column = sub0(width, page.columns) / 2;
    const std::uint32_t row = 1 + sub0(body, page.rows) / 2;
    switch (backend) {
        case GraphicsBackend::Kitty: {
            const std::uint32_t id = state.raster_worker.kitty_image_counter++;
            // Kitty places an image at the cursor, so the move has to be written before the image
            // data.
            out.move_to(column, row);
            out.flush();
            out.raw(tmux_wrap(kitty_transmit(state.kitty, page.png, KittyPlacement{id, page.columns, page.rows, {}},
                                             KittyClock::now())));
            state.shown_kitty_ids.insert(id);
            break;
        }
        case GraphicsBackend::Braille:
            out.foreground(PaletteColor{0});
            out.background(PaletteColor{15});
            place_graphic(out, state, TextRows{page.braille}, column, row, page.rows);
            break;
        case GraphicsBackend::Sixel: place_graphic(out, state, SixelBytes{page.sixel}, column, row, page.rows); break;
        // Not reached from the screen, since no request is made for this backend.
        case GraphicsBackend::Text: break;
    }
}

}  // namespace

std::optional<PreviewRequest> preview_request(const EditorState& state) {
    const TerminalFacts& facts = state.terminal;
    // Four rows leave one for the page; with fewer than three the subtraction of the chrome rows
    // below would wrap.
    if (facts.term_height < 4 || facts.graphics_backend == GraphicsBackend::Text) return std::nullopt;
    std::uint16_t cell_width = facts.cell_width_px;
    std::uint16_t cell_height = facts.cell_height_px;
    if (facts.pixel_source == PixelSource::Unknown) {
        // Braille is drawn as text, so a nominal cell size will do; the other backends get no
        // request without a known pixel size.
        if (facts.graphics_backend != GraphicsBackend::Braille) return std::nullopt;
        cell_width = kNominalCellWidth;
        cell_height = kNominalCellHeight;
    }
    const GraphicsBackend backend = facts.graphics_backend;
    // With Kitty, 80 columns by 24 rows of 10 by 20 pixel cells ask for 800 by 420 pixels, the
    // height being 21 rows.
    return PreviewRequest{state.print_preview.current_page,
                          viewport_side(facts.term_width, cell_width, backend),
                          viewport_side(facts.term_height - kPreviewChromeRows, cell_height, backend),
                          cell_width,
                          cell_height,
                          backend};
}

void draw_print_preview_screen(EditorState& state, TerminalOutput& out) {
    const std::optional<PreviewRequest> request = preview_request(state);
    PrintPreviewState& preview = state.print_preview;
    if (request) spawn_preview_render(preview, *request);
    const std::uint32_t width = state.terminal.term_width;
    const std::uint32_t height = state.terminal.term_height;
    const Rgb menu_text = theme_color(state.theme, "menu_text");
    const Rgb canvas = theme_color(state.theme, "canvas");

    // After a page turn or a resize the page held belongs to the old request, the two differ, and
    // the old picture is not drawn.
    const bool usable = request && preview.page && preview.page_request == request;
    const bool on_screen = usable && preview.preview_shown == request;
    // The whole screen is wiped only when the picture has to change; doing it on every draw would
    // remove a picture that is not sent again.
    if (!on_screen) {
        clear_graphics(state, out);
        out.foreground(menu_text);
        out.background(canvas);
        for (std::uint32_t row = 0; row < height; ++row) {
            out.move_to(0, row);
            out.erase_line();
        }
    }
    out.move_to(0, 0);
    out.erase_line();
    out.foreground(menu_text);
    out.background(canvas);
    // The format is checked only when it runs, so the title text must suit exactly these two
    // arguments, the page and the count.
    out.raw(fit_display_text(fmt::format(fmt::runtime(kPreviewTitle), preview.current_page, preview.page_count),
                             static_cast<std::uint16_t>(width)));
    // Without a request nothing is generated: the status says why.
    const std::string message = request ? preview.message : std::string(kPreviewNeedsGraphics);
    draw_status_row(state, out, message);

    if (!usable) {
        const std::vector<std::string> lines{message, std::string(kPreviewPopupKeys)};
        (void)draw_popup(out, state.theme, state.terminal.term_width, state.terminal.term_height, kPreviewPopupTitle,
                         lines);
    } else if (!on_screen) {
        draw_page(state, out, *preview.page, request->backend);
        // Set after the page is drawn, so the next draw with an equal request skips both the wipe
        // and the sending.
        preview.preview_shown = request;
    }
    out.hide_cursor();
    out.flush();
}

}  // namespace vt
