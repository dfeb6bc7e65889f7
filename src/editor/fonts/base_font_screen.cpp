/*
 * Draws the Base Font list as a full screen, from top to bottom: title, list rows, the face the
 * selection resolves to, its sample, and the status row. The sample goes through the state's
 * raster worker: a key describing the picture is queued, and tiles are drawn once the worker's
 * render for that key is done. Until then the frame leaves the sample area blank. Small terminals
 * lose the sample first, then the face line, then the list.
 */
#include "editor/fonts/base_font_screen.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "document/model/reveal_labels.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/screen_graphics.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/objects/layout_cell_pixels.hpp"
#include "editor/objects/viewport_tiles.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

constexpr std::uint32_t kFirstListRow = 2;
constexpr std::uint32_t kListRows = 5;
constexpr std::uint32_t kFaceRow = 8;
constexpr std::uint32_t kFaceLineHeight = 11;
constexpr std::uint32_t kSampleHeight = 14;
constexpr std::uint32_t kSampleRow = 10;

// No family comes back when the selection is past the end, as in an empty list, or when the
// selected entry is not a font change.
std::optional<std::string> family_of(const mode::BaseFontList& list) {
    if (list.selected >= list.entries.size()) return std::nullopt;
    const auto* font = std::get_if<format_kind::Font>(&list.entries[list.selected].kind);
    if (font == nullptr) return std::nullopt;
    return font->name;
}

void draw_list(const mode::BaseFontList& list, std::uint16_t width, std::uint32_t height, TerminalOutput& out) {
    // Below four rows there is no room for the list, and the unsigned height - 2 further down
    // would wrap for heights under 2. At four rows the last row is 2, so a single entry shows.
    if (height < 4) return;
    const std::uint32_t last = std::min(kFirstListRow + kListRows - 1, height - 2);
    // Two entries are kept above the selection where they exist: with entry 7 selected the rows
    // start at entry 5 and the marker stands on the third row.
    std::size_t index = list.selected > 2 ? list.selected - 2 : 0;
    for (std::uint32_t row = kFirstListRow; row <= last && index < list.entries.size(); ++row, ++index) {
        out.move_to(0, row);
        const std::string line =
            fmt::format("{} {}", index == list.selected ? ">" : " ", format_code_label(list.entries[index]));
        out.raw(fit_display_text(line, width));
    }
}

void draw_sample(EditorState& state, const RenderKey& key, TerminalOutput& out) {
    RasterWorker& worker = state.raster_worker;
    // Asked for in each frame that can show a sample; the render is then looked up under the same
    // key, and a missing, unfinished or failed one draws nothing.
    queue_raster_job(worker, key, "", std::nullopt);
    const RenderState* render = render_state_of(worker, key);
    if (const auto* done = render != nullptr ? std::get_if<render_state::Done>(render) : nullptr) {
        draw_viewport_tiles(out, state, *done, 0, kSampleRow);
    }
}

}  // namespace

std::optional<RenderKey> font_sample_key(const EditorState& state, const std::string& family) {
    const TerminalFacts& facts = state.terminal;
    // The fourteen-row minimum also protects the subtraction of 12 from the height below, which
    // leaves at least two rows for the picture.
    if (facts.term_height < kSampleHeight || facts.graphics_backend == GraphicsBackend::Text) return std::nullopt;
    const auto cell = layout_cell_pixels(state);
    if (!cell || cell->first == 0 || cell->second == 0) return std::nullopt;
    RenderKey key;
    key.kind = RenderKind::Viewport;
    // The picture is as wide as the terminal and twelve rows shorter: 80 by 24 cells of 10 by 20
    // pixels give 800 by 240.
    key.viewport_width = std::uint32_t{facts.term_width} * cell->first;
    key.viewport_height = (std::uint32_t{facts.term_height} - 12) * cell->second;
    key.text = std::string(kFontSampleText);
    key.family = family;
    key.cell_width = cell->first;
    key.cell_height = cell->second;
    key.colors = ObjectColors{facts.graphics_backend, theme_color(state.theme, "menu_text"),
                              theme_color(state.theme, "menu_background")};
    return key;
}

void draw_base_font_screen(EditorState& state, const mode::BaseFontList& list, TerminalOutput& out) {
    const std::uint16_t width = state.terminal.term_width;
    const std::uint32_t height = state.terminal.term_height;
    // The worker's frame is begun and its pending state reset before draw_sample queues this
    // frame's job.
    begin_render_frame(state.raster_worker);
    reset_raster_pending(state.raster_worker);
    clear_graphics(state, out);
    out.foreground(theme_color(state.theme, "menu_text"));
    // The colours are set before the rows are erased, since many terminals fill an erased line
    // with the current background.
    out.background(theme_color(state.theme, "menu_background"));
    for (std::uint32_t row = 0; row < height; ++row) {
        out.move_to(0, row);
        out.erase_line();
    }
    out.move_to(0, 0);
    out.raw(fit_display_text(kBaseFontTitle, width));
    draw_list(list, width, height, out);

    const std::optional<std::string> family = family_of(list);
    // A selection without a family is still resolved, so a face may come back for it. The line and
    // the sample below use the resolved face's own family, which can differ from the name in the
    // list when it was substituted.
    const ResolvedFace face =
        resolve_font_face(family ? std::optional<std::string_view>(*family) : std::nullopt, false, false);
    if (face.face && height >= kFaceLineHeight) {
        out.move_to(0, kFaceRow);
        out.raw(fit_display_text(fmt::format("{} \u00b7 {}{}", face.face->family, face.face->label,
                                             face.substituted ? " \u00b7 substituted preview" : ""),
                                 width));
    }
    // A recorded graphics error holds the sample back until forget_font_sample_errors clears it,
    // which base_font_list_key does at the next key.
    if (face.face && !state.kitty.last_error) {
        if (auto key = font_sample_key(state, face.face->family)) draw_sample(state, *key, out);
    }

    draw_status_row(state, out, kBaseFontHints);
    out.hide_cursor();
    out.flush();
}

}  // namespace vt
