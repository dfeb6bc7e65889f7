/*
 * Turns the items of a laid-out equation into fill paths and gathers them, with their common
 * bounds, into a scene. build_equation_scene runs the layout and hands the root box to
 * scene_of_box, which sends each item through layout_item_path. That picks the helper for the
 * item's type: glyph outlines are scaled and flipped from font units, rules become rectangles or
 * strokes. An item without a path still passes on its missing flag.
 */
#include "media/equation_raster/scene/equation_scene.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/broken_invariant.hpp"
#include "media/equation_raster/font/math_font.hpp"
#include "media/equation_raster/font/math_glyph.hpp"
#include "media/equation_raster/layout/layout_equation.hpp"
#include "media/equation_raster/path/path_stroke.hpp"

namespace vt {

namespace {

float f32(std::int32_t v) { return static_cast<float>(v); }

// The glyph placed so that its glyph box has its top-left corner at (x, y).
ItemPath glyph_path(const GlyphItem& item) {
    const SharedMathGlyph g = math_glyph_outline(item.character, item.style);
    if (!g->path) return {std::nullopt, g->missing};
    // Font outlines have y upwards and the scene has y downwards, hence the negative sy. Only a
    // negative x_min shifts the glyph right: with k = 0.5 and x_min = -10, tx is x + 5 and the ink
    // starts at x. The baseline drop is rounded up to a whole unit: y_max = 101 gives 51, not
    // 50.5.
    const float k = static_cast<float>(item.style.size) / static_cast<float>(math_font().units_per_em);
    Affine t;
    t.sx = k;
    t.sy = -k;
    t.tx = f32(item.x) - k * std::fmin(g->x_min, 0.0f);
    t.ty = f32(item.y) + std::ceil(k * std::fmax(g->y_max, 0.0f));
    return {g->path->transformed(t), g->missing};
}

// The glyph's ink box stretched to fill the rectangle.
ItemPath stretched_path(const StretchedGlyphItem& item) {
    const SharedMathGlyph g = math_glyph_outline(item.character, kRootLayoutStyle);
    if (!g->path) return {std::nullopt, g->missing};
    // fmax lets a NaN difference lose to 1.
    const float gw = std::fmax(g->x_max - g->x_min, 1.0f);
    const float gh = std::fmax(g->y_max - g->y_min, 1.0f);
    const float w = f32(std::max(item.w, 1));
    const float h = f32(std::max(item.h, 1));
    Affine t;
    t.sx = w / gw;
    t.sy = -(h / gh);
    t.tx = f32(item.x) - (w / gw) * g->x_min;
    t.ty = f32(item.y) + (h / gh) * g->y_max;
    return {g->path->transformed(t), g->missing};
}

ItemPath rule_path(const RuleItem& r) {
    const float t = f32(r.thickness);
    // A line without length has no direction to stroke along, so it becomes a square of the rule's
    // thickness with its top-left corner at the point.
    if (r.x0 == r.x1 && r.y0 == r.y1) {
        return {rectangle_path(f32(r.x0), f32(r.y0), f32(r.x0) + t, f32(r.y0) + t), false};
    }
    return {stroke_line(f32(r.x0), f32(r.y0), f32(r.x1), f32(r.y1), t), false};
}

bool finite(const PathBounds& b) {
    return std::isfinite(b.x_min) && std::isfinite(b.y_min) && std::isfinite(b.x_max) && std::isfinite(b.y_max);
}

}  // namespace

ItemPath layout_item_path(const LayoutItem& item) {
    if (const auto* g = std::get_if<GlyphItem>(&item)) return glyph_path(*g);
    if (const auto* s = std::get_if<StretchedGlyphItem>(&item)) return stretched_path(*s);
    return rule_path(std::get<RuleItem>(item));
}

EquationScene scene_of_box(const LayoutBox& root) {
    EquationScene scene;
    scene.paths.reserve(root.items.size());
    for (const LayoutItem& item : root.items) {
        ItemPath p = layout_item_path(item);
        scene.missing = scene.missing || p.missing;
        if (p.path) scene.paths.push_back(std::move(*p.path));
    }
    if (scene.paths.empty()) {
        scene.ink_bounds = {0, 0, f32(std::max(root.width, 1)), f32(std::max(root.height, 1))};
        return scene;
    }
    // The first path only seeds the union; the loop visits it again, so its bounds are checked
    // too. The check must come before the union, since std::min(u, NaN) returns u and a NaN bound
    // would vanish unnoticed.
    PathBounds u = scene.paths.front().bounds();
    for (const Path& p : scene.paths) {
        const PathBounds& b = p.bounds();
        if (!finite(b)) stop_on_broken_invariant("bounded scene");
        u = {std::min(u.x_min, b.x_min), std::min(u.y_min, b.y_min), std::max(u.x_max, b.x_max),
             std::max(u.y_max, b.y_max)};
    }
    scene.ink_bounds = u;
    return scene;
}

EquationImageResult<EquationScene> build_equation_scene(const EquationPreview& preview) {
    std::uint32_t budget = kEquationGlyphBudget;
    auto root = layout_equation(preview.root, kRootLayoutStyle, budget, 0);
    if (!root) return std::unexpected(root.error());
    return scene_of_box(*root);
}

}  // namespace vt
