// Equations and pictures in the text area: their renders are asked for
// when they come near the view, their sizes given to the layout once done,
// and their visible parts drawn over the cells the layout kept for them,
// cut at the scrolled edges.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "document/model/element_store.hpp"
#include "editor/draw/terminal_output.hpp"
#include "editor/layout/layout_types.hpp"
#include "editor/layout/screen_layout.hpp"
#include "editor/workers/raster_worker.hpp"
#include "editor/workers/render_key.hpp"
#include "terminal/image_transport/kitty_commands.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kInlinePreviewUnavailable = "Inline image preview unavailable: {}";

// The backend and colours of object images in the text area.
ObjectColors text_area_object_colors(const EditorState& state);

// The layout's view of finished renders at one cell size and colours.
class ObjectRenderSizes final : public RenderedObjects {
  public:
    ObjectRenderSizes(RasterWorker& worker, std::pair<std::uint16_t, std::uint16_t> cell, ObjectColors colors)
        : worker_(&worker), cell_(cell), colors_(colors) {}
    std::optional<RenderedObjectSize> rendered_object_size(std::string_view key) const override;

  private:
    RasterWorker* worker_;
    std::pair<std::uint16_t, std::uint16_t> cell_;
    ObjectColors colors_;
};

// Copies of the Equation and Graphic elements from one screen above the top
// row to two screens below it, in document order.
std::vector<ElementKind> nearby_render_jobs(const ElementStore& elements, const ScreenLayout& layout, std::uint32_t top,
                                            std::uint32_t rows);

// Asks for the renders of the objects near the view (none on the text
// backend or without a cell size).
void queue_nearby_renders(EditorState& state, const ScreenLayout& layout, std::uint32_t top, std::uint32_t rows);

// The blocks that show on the text rows from the top row on.
std::vector<ObjectPlacement> visible_placements(const ScreenLayout& layout, std::uint32_t top, std::uint32_t rows);

// The part of a pw x ph image shown by a block of `cols` columns with
// hidden_cols columns cut on the left, visible_cols shown, hidden_rows rows
// scrolled above and available_rows left below.
SourceRect kitty_source_rect(std::uint32_t pw, std::uint32_t ph, std::uint16_t cw, std::uint16_t ch, std::uint32_t cols,
                             std::uint32_t hidden_cols, std::uint32_t visible_cols, std::uint32_t hidden_rows,
                             std::uint32_t available_rows);

// Draws the finished images of the blocks over the text rows.
void draw_inline_objects(TerminalOutput& out, EditorState& state, const std::vector<ObjectPlacement>& placements,
                         std::uint32_t rows);

}  // namespace vt
