/*
 * Queues raster jobs for the equations and graphics near the view and puts the finished images
 * over the text area. queue_nearby_renders asks for them ahead of scrolling, ObjectRenderSizes
 * gives their sizes to the layout, and draw_inline_objects shows the visible part of each block.
 * They meet only through object_render_key, so source, cell size and colours must agree in all
 * three. Kitty images are sent once and then placed by id; other backends get a payload cut to the
 * visible part.
 */
#include "editor/objects/inline_objects.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "editor/core/document_edits.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/objects/layout_cell_pixels.hpp"
#include "editor/objects/place_graphic.hpp"
#include "editor/workers/equation_viewport.hpp"
#include "terminal/image_transport/kitty_answered.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// A product too large for 64 bits becomes the largest value and does not wrap to a small one;
// hidden_rows * ch * pw in kitty_source_rect can get that large.
std::uint64_t mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

// A divisor of 0 counts as 1, and the quotient is capped before the cast could drop its high bits.
std::uint32_t quot(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(a / std::max<std::uint64_t>(b, 1), kMax32));
}

// Stops at 0 where unsigned subtraction would wrap: sub0(4, 10) is 0.
std::uint32_t sub0(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

bool is_object(const ElementKind& kind) {
    return std::holds_alternative<element_kind::Equation>(kind) || std::holds_alternative<element_kind::Graphic>(kind);
}

// Forgets one object image the screen does not show and tells the
// terminal to drop its data.
void evict_object_image(TerminalOutput& out, EditorState& state) {
    auto& ids = state.raster_worker.object_kitty_ids;
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // Images in shown_kitty_ids are passed over; if that is all of them, nothing is evicted
        // and the map grows past its limit.
        if (state.shown_kitty_ids.contains(it->second)) continue;
        out.raw(tmux_wrap(kitty_delete_command(it->second, false)));
        ids.erase(it);
        return;
    }
}

}  // namespace

ObjectColors text_area_object_colors(const EditorState& state) {
    return ObjectColors{state.terminal.graphics_backend, theme_color(state.theme, "equation_text"),
                        theme_color(state.theme, "canvas")};
}

// Gives nothing until the render is finished. The worker is held by pointer, so it must outlive
// this object.
std::optional<RenderedObjectSize> ObjectRenderSizes::rendered_object_size(std::string_view key) const {
    const CellImage* image =
        rendered_image(*worker_, object_render_key(std::string(key), cell_.first, cell_.second, colors_));
    if (image == nullptr) return std::nullopt;
    return RenderedObjectSize{image->columns, image->width, image->height};
}

std::vector<ElementKind> nearby_render_jobs(const ElementStore& elements, const ScreenLayout& layout, std::uint32_t top,
                                            std::uint32_t rows) {
    std::vector<ElementKind> out;
    // With top 100 and 40 rows the range runs from 60 to 180; near the start it begins at 0, and
    // the end is summed in 64 bits so that it cannot wrap.
    const std::uint32_t first = top > rows ? top - rows : 0;
    const auto last =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{top} + 2 * std::uint64_t{rows}, kMax32));
    for (const std::size_t i : layout.objects_between(first, last)) {
        if (i < elements.size() && is_object(elements[i].kind)) out.push_back(elements[i].kind);
    }
    return out;
}

void queue_nearby_renders(EditorState& state, const ScreenLayout& layout, std::uint32_t top, std::uint32_t rows) {
    if (state.terminal.graphics_backend == GraphicsBackend::Text) return;
    const auto cell = layout_cell_pixels(state);
    if (!cell) return;
    const ObjectColors colors = text_area_object_colors(state);
    for (const ElementKind& kind : nearby_render_jobs(open_document(state).elements, layout, top, rows)) {
        if (const auto* equation = std::get_if<element_kind::Equation>(&kind)) {
            queue_raster_job(state.raster_worker,
                             object_render_key(*equation->source, cell->first, cell->second, colors), *equation->source,
                             std::nullopt);
        } else if (const auto* graphic = std::get_if<element_kind::Graphic>(&kind)) {
            // A graphic is keyed by its image key and sent with empty text, while an equation is
            // keyed by its own source.
            queue_raster_job(state.raster_worker,
                             object_render_key(graphic->image->key(), cell->first, cell->second, colors), "",
                             *graphic->image);
        }
    }
}

std::vector<ObjectPlacement> visible_placements(const ScreenLayout& layout, std::uint32_t top, std::uint32_t rows) {
    if (rows == 0) return {};
    std::vector<ObjectPlacement> out = layout.placements_covering(top);
    const std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{top} + rows, kMax32));
    // Blocks that start at or above the top row come from placements_covering, so only those
    // starting below it are added here and none is listed twice. The comparison keeps top + 1 from
    // wrapping to 0 at the largest row.
    for (ObjectPlacement& placement : layout.placements_in(top + 1 > top ? top + 1 : top, end)) {
        if (placement.row > top) out.push_back(std::move(placement));
    }
    return out;
}

// The full image width spans cols * cw screen pixels, and the same scale serves for the rows. A
// 400 x 200 image in 20 columns of 10 x 20 cells has two image pixels per screen pixel: 5 hidden
// and 10 visible columns give x 100 and width 200, 2 hidden rows give y 80, and 4 available rows
// ask for 160 but get the 120 that remain.
SourceRect kitty_source_rect(std::uint32_t pw, std::uint32_t ph, std::uint16_t cw, std::uint16_t ch, std::uint32_t cols,
                             std::uint32_t hidden_cols, std::uint32_t visible_cols, std::uint32_t hidden_rows,
                             std::uint32_t available_rows) {
    const std::uint64_t columns = std::max<std::uint32_t>(cols, 1);
    const std::uint64_t row_scale = mul(std::max<std::uint16_t>(cw, 1), columns);
    SourceRect rect;
    rect.x = quot(mul(pw, hidden_cols), columns);
    rect.width = std::min(std::max<std::uint32_t>(quot(mul(pw, visible_cols), columns), 1), sub0(pw, rect.x));
    // Held to the last pixel row, so that a non-empty image keeps a height of at least 1 below.
    rect.y = std::min(quot(mul(mul(hidden_rows, ch), pw), row_scale), sub0(ph, 1));
    rect.height =
        std::min(std::max<std::uint32_t>(quot(mul(mul(available_rows, ch), pw), row_scale), 1), sub0(ph, rect.y));
    return rect;
}

void draw_inline_objects(TerminalOutput& out, EditorState& state, const std::vector<ObjectPlacement>& placements,
                         std::uint32_t rows) {
    const GraphicsBackend backend = state.terminal.graphics_backend;
    if (backend == GraphicsBackend::Text) return;
    const auto cell = layout_cell_pixels(state);
    if (!cell) return;
    const auto [cw, ch] = *cell;
    const ObjectColors colors = text_area_object_colors(state);
    out.foreground(colors.text);
    out.background(colors.background);
    const std::uint32_t top = state.top_row;
    const std::uint32_t left = state.left_column;
    const std::uint32_t width = state.terminal.term_width;
    RasterWorker& worker = state.raster_worker;
    for (const ObjectPlacement& p : placements) {
        // Cuts the block at the screen edges: with left 10, a block at column 4 with 20 columns
        // hides 6, is drawn at column 0 and shows 14 if the screen is wide enough.
        const std::uint32_t hidden_cols = sub0(left, p.col);
        const std::uint32_t c = sub0(p.col, left);
        const std::uint32_t r = sub0(p.row, top);
        std::uint32_t visible = 0;
        if (hidden_cols < 65536 && c < 65536) visible = std::min(sub0(width, c), sub0(p.cols, hidden_cols));
        // Past this test r is below rows, so available is at least 1.
        if (std::uint64_t{top} >= std::uint64_t{p.row} + p.rows || r >= rows || visible == 0) continue;
        const RenderKey key = object_render_key(p.source, cw, ch, colors);
        const CellImage* image = rendered_image(worker, key);
        if (image == nullptr) continue;
        const std::uint32_t hidden_rows = sub0(top, p.row);
        const std::uint32_t available = rows - r;
        if (backend == GraphicsBackend::Kitty) {
            const SourceRect rect = kitty_source_rect(image->width, image->height, cw, ch, p.cols, hidden_cols, visible,
                                                      hidden_rows, available);
            const auto columns = static_cast<std::uint16_t>(visible);
            std::string command;
            std::uint32_t id = 0;
            if (const auto known = worker.object_kitty_ids.find(key); known != worker.object_kitty_ids.end()) {
                id = known->second;
                command = kitty_place(id, columns, rect);
            } else {
                id = worker.kitty_image_counter++;
                // An image the terminal dropped is sent again asking for the
                // answer, which tells whether it can be shown at all.
                const KittyPlacement placement{id, columns, p.rows, rect};
                command = worker.kitty_refused.contains(key)
                              ? kitty_transmit_answered(state.kitty, image->png, placement, KittyClock::now())
                              : kitty_transmit(state.kitty, image->png, placement, KittyClock::now());
                // Done before the new id is stored, so the image about to be sent cannot be the
                // one evicted.
                if (worker.object_kitty_ids.size() >= kRenderCacheLimit) evict_object_image(out, state);
                worker.object_kitty_ids.insert_or_assign(key, id);
            }
            // Kitty places an image at the cursor, so the move has to go out before the command.
            out.move_to(c, r);
            out.flush();
            out.raw(tmux_wrap(command));
            state.shown_kitty_ids.insert(id);
            continue;
        }
        // The cut is part of the key, so scrolling that changes the visible part needs another
        // payload.
        const CropKey crop{key, p.cols, visible, hidden_rows, available, hidden_cols};
        auto payload = cached_crop(worker, crop, *image);
        if (!payload) {
            state.status = fmt::format("Equation preview unavailable: {}", payload.error().message);
            out.move_to(c, r);
            out.raw(fit_display_text(p.source, visible));
            continue;
        }
        if (*payload) {
            place_graphic(out, state, **payload, c, r, std::min<std::uint32_t>(p.rows, available));
        }
    }
}

}  // namespace vt
