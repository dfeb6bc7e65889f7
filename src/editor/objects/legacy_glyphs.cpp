/*
 * Walks the visible layout rows and covers each unmapped character with an image of its glyph. A
 * GlyphRequest, built from cell size, extent, character, colours and scale, is the key for the
 * image, for its kitty id and for the refused and failed sets that take_kitty_reply keeps. Text is
 * erased only once an image is at hand, so a glyph without one keeps the text the layout drew.
 */
#include "editor/objects/legacy_glyphs.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "editor/core/document_edits.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/objects/place_graphic.hpp"
#include "terminal/image_transport/kitty_answered.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

// The kitty command that shows the glyph: placed when the terminal holds
// its image, else sent under a new id (the oldest glyph image giving way
// when the terminal holds as many as it may), asking for the answer when
// the terminal had dropped it.
std::string glyph_kitty_command(TerminalOutput& out, EditorState& state, const GlyphRequest& request,
                                const GlyphImage& image, std::uint32_t& id) {
    auto& ids = state.glyphs.glyph_kitty_ids;
    if (const auto known = ids.find(request); known != ids.end()) {
        id = known->second;
        return kitty_place(id, request.columns, SourceRect{0, 0, image.png.width, image.png.height});
    }
    // Makes room before the new entry goes in, so the map never holds more than kGlyphKittyIdLimit
    // ids through this path. The delete is written to the output here, ahead of the command that
    // is returned.
    if (ids.size() >= kGlyphKittyIdLimit) {
        out.raw(tmux_wrap(kitty_delete_command(ids.begin()->second, false)));
        ids.erase(ids.begin());
    }
    id = state.raster_worker.kitty_image_counter++;
    // Stored with the request as key, so that take_kitty_reply can get from a refused id back to
    // the glyph.
    ids.emplace(request, id);
    const KittyPlacement placement{id, request.columns, request.rows, std::nullopt};
    // take_kitty_reply put the request here when the terminal dropped its image. The answer
    // settles it: an OK takes it out again, a second refusal moves it to glyph_failed.
    if (state.raster_worker.glyph_refused.contains(request)) {
        return kitty_transmit_answered(state.kitty, image.png.png, placement, KittyClock::now());
    }
    return kitty_transmit(state.kitty, image.png.png, placement, KittyClock::now());
}

}  // namespace

void draw_legacy_glyphs(TerminalOutput& out, EditorState& state, const ScreenLayout& layout, std::uint32_t rows) {
    const GraphicsBackend backend = state.terminal.graphics_backend;
    if (backend != GraphicsBackend::Kitty && backend != GraphicsBackend::Sixel) return;
    if (state.terminal.pixel_source == PixelSource::Unknown) return;
    const std::uint16_t cw = state.terminal.cell_width_px;
    const std::uint16_t ch = state.terminal.cell_height_px;
    const ElementStore& elements = open_document(state).elements;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    // The range is half open and works in both directions: anchor 12 and cursor 7 select elements
    // 7 to 11. An anchor equal to the cursor selects nothing.
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        selection = std::pair{std::min(*state.block_anchor, state.cursor), std::max(*state.block_anchor, state.cursor)};
    }
    const CellPalette palette(state.theme);
    const std::uint32_t top = state.top_row;
    const std::uint64_t left = state.left_column;
    const std::uint64_t right = left + state.terminal.term_width;
    for (std::uint32_t k = 0; k < rows; ++k) {
        const std::uint64_t line = std::uint64_t{top} + k;
        if (line >= layout.line_count()) break;
        const LayoutRow row = layout.row(static_cast<std::uint32_t>(line));
        for (const ScreenCell& cell : row.cells) {
            const std::size_t index = row.element_base + cell.element;
            if (index >= elements.size()) continue;
            const auto* unmapped = std::get_if<element_kind::UnmappedChar>(&elements[index].kind);
            if (unmapped == nullptr) continue;
            const std::uint32_t height = cell.rows();
            // Glyph images are not cut, so one that sticks out on any side is left as text. With
            // left 10 and 80 columns, right is 90, and a glyph 2 wide at column 89 ends at 91 and
            // is skipped.
            if (cell.col < left || cell.col + std::uint64_t{cell.width} > right || std::uint64_t{k} + height > rows) {
                continue;
            }
            const bool selected = selection && selection->first <= index && index < selection->second;
            // The colours go into the request, so a glyph has another image when it is selected
            // and its colours change.
            const auto [foreground, background] = palette.colors(row.styles[cell.element], selected);
            GlyphRequest request;
            request.cell_width = cw;
            request.cell_height = ch;
            request.columns = cell.width >= 65536 ? 1 : static_cast<std::uint16_t>(cell.width);
            request.rows = static_cast<std::uint16_t>(std::min<std::uint32_t>(height, 65535));
            request.charset = unmapped->set;
            request.character = unmapped->number;
            request.foreground = foreground;
            request.background = background;
            request.scale = cell.scale;
            // A glyph the terminal refused right after sending it again keeps its
            // text.
            if (backend == GraphicsBackend::Kitty && state.raster_worker.glyph_failed.contains(request)) continue;
            auto image = legacy_glyph_image(state.glyphs, request);
            if (!image) {
                state.status = fmt::format(kLegacyGlyphUnavailable, image.error().message);
                continue;
            }
            // No image and no error: the text stays and the status line is left alone.
            if (!*image) continue;
            const GlyphImage& glyph = ***image;
            const auto column = static_cast<std::uint32_t>(cell.col - left);
            out.foreground(foreground);
            out.background(background);
            // Erases the cells under the image with the erase character sequence, which blanks
            // that many cells from the cursor on without moving it. The colours are set first
            // because terminals commonly fill erased cells with the current background.
            for (std::uint32_t r = 0; r < height; ++r) {
                out.move_to(column, k + r);
                out.raw(fmt::format("\x1b[{}X", cell.width));
            }
            if (backend == GraphicsBackend::Kitty) {
                std::uint32_t id = 0;
                // Built before the cursor moves, since it may write a delete command of its own.
                const std::string command = glyph_kitty_command(out, state, request, glyph, id);
                out.move_to(column, k);
                out.raw(tmux_wrap(command));
                state.shown_kitty_ids.insert(id);
            } else {
                place_graphic(out, state, SixelBytes{glyph.sixel}, column, k, height);
            }
        }
    }
}

}  // namespace vt
