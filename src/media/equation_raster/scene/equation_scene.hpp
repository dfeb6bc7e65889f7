// A laid-out equation as closed fill paths in layout units (x right, y down,
// origin at the top-left of the root box), ready to be filled or measured.
#pragma once

#include <vector>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/layout/layout_box.hpp"
#include "media/equation_raster/path/vector_path.hpp"

namespace vt {

struct EquationScene {
    std::vector<Path> paths;  // in the order of the layout items
    // The union of the paths' bounds (x_min the left, y_min the top); without
    // paths, the root box from (0, 0) to (max(width, 1), max(height, 1)).
    PathBounds ink_bounds;
    bool missing = false;  // some character had no glyph in the math font
};

// The path of one layout item and whether it drew a missing character; no
// path for a glyph without ink.
struct ItemPath {
    std::optional<Path> path;
    bool missing = false;
};
ItemPath layout_item_path(const LayoutItem& item);

// Lays out the preview's tree at the root style with a fresh glyph budget and
// turns every item into at most one path. Fails only with ImageTooLarge,
// from the layout.
EquationImageResult<EquationScene> build_equation_scene(const EquationPreview& preview);

// The same for a laid-out root box.
EquationScene scene_of_box(const LayoutBox& root);

}  // namespace vt
