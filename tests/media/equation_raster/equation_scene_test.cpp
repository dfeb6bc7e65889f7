// Scenes: items placed as paths in layout units, the ink bounds and the
// measure of an equation.
#include "media/equation_raster/scene/equation_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "media/equation_raster/font/math_glyph.hpp"
#include "media/equation_raster/scene/render_equation.hpp"

namespace vt {
namespace {

constexpr LayoutStyle kRoot = kRootLayoutStyle;

TEST(EquationScene, GlyphFillsItsGlyphBoxFromTheCorner) {
    for (const LayoutStyle style : {kRoot, LayoutStyle{96, 192, true, true}, LayoutStyle{44, 89, false, true}}) {
        for (const char32_t c : {U'x', U'g', U'f', U'\u2211', U'\uE000'}) {
            const ItemPath p = layout_item_path(GlyphItem{c, style, 100, 50});
            ASSERT_TRUE(p.path.has_value());
            EXPECT_EQ(p.missing, c == U'\uE000');
            const GlyphBox box = math_glyph_box(c, style);
            const SharedMathGlyph g = math_glyph_outline(c, style);
            const float k = static_cast<float>(style.size) / 1000.0f;
            const PathBounds b = p.path->bounds();
            // Ink within the box, touching its top (up to the ceiling's
            // rounding) and starting where the ink starts.
            EXPECT_GE(b.x_min, 100 - 1e-3f);
            EXPECT_LE(b.x_max, 100 + box.width + 1e-3f);
            EXPECT_GE(b.y_min, 50 - 1e-3f);
            EXPECT_LT(b.y_min, 51);
            EXPECT_LE(b.y_max, 50 + box.height + 1e-3f);
            EXPECT_NEAR(b.x_min, 100 + k * g->x_min - k * std::fmin(g->x_min, 0.0f), 1e-3);
            // The baseline (font y 0) lies ascent below the top.
            EXPECT_NEAR(b.y_max, 50 + box.ascent - k * g->y_min, 1e-3);
        }
    }
    // A glyph without ink gives no path.
    EXPECT_FALSE(layout_item_path(GlyphItem{U' ', kRoot, 0, 0}).path.has_value());
}

TEST(EquationScene, StretchedGlyphFillsItsRectangle) {
    for (const char32_t c : {U'(', U'{', U'|', U'<', U'/'}) {
        const ItemPath p = layout_item_path(StretchedGlyphItem{c, 10, 20, 32, 400});
        ASSERT_TRUE(p.path.has_value());
        const PathBounds b = p.path->bounds();
        EXPECT_NEAR(b.x_min, 10, 1e-3);
        EXPECT_NEAR(b.y_min, 20, 1e-3);
        EXPECT_NEAR(b.x_max, 42, 1e-3);
        EXPECT_NEAR(b.y_max, 420, 1e-3);
    }
    // A zero-sized rectangle counts one unit.
    const PathBounds b = layout_item_path(StretchedGlyphItem{U'(', 0, 0, 0, -5}).path->bounds();
    EXPECT_NEAR(b.x_max - b.x_min, 1, 1e-4);
    EXPECT_NEAR(b.y_max - b.y_min, 1, 1e-4);
}

TEST(EquationScene, RulesAreSquaresOrButtCappedStrokes) {
    EXPECT_EQ(layout_item_path(RuleItem{5, 7, 5, 7, 4}).path->bounds(), (PathBounds{5, 7, 9, 11}));
    EXPECT_EQ(layout_item_path(RuleItem{0, 144, 95, 144, 4}).path->bounds(), (PathBounds{0, 142, 95, 146}));
    EXPECT_EQ(layout_item_path(RuleItem{21, 0, 21, 127, 4}).path->bounds(), (PathBounds{19, 0, 23, 127}));
}

TEST(EquationScene, InkBoundsAreTheUnionOrTheRootBox) {
    struct Case {
        const char* source;
        PathBounds ink;
    };
    const Case cases[] = {
        {"", {0, 0, 64, 128}},        // an Empty root
        {"~", {0, 0, 32, 128}},       // a space draws nothing
        {"{} {}", {0, 0, 128, 128}},  // a row of two empties
        {"{} OVER {}", {0, 142, 95, 146}},
    };
    for (const Case& c : cases) {
        const auto scene = build_equation_scene(equation_from_source(c.source));
        ASSERT_TRUE(scene.has_value()) << c.source;
        EXPECT_EQ(scene->ink_bounds, c.ink) << c.source;
        EXPECT_FALSE(scene->missing);
    }
    const auto scene = build_equation_scene(equation_from_source("x + \xEE\x80\x80"));  // U+E000
    ASSERT_TRUE(scene.has_value());
    EXPECT_TRUE(scene->missing);
    EXPECT_EQ(scene->paths.size(), 3u);
}

TEST(MeasureEquation, CountsInkOnly) {
    const auto empty = measure_equation(equation_from_source(""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->width, 0.5);
    EXPECT_EQ(empty->height, 1.0);

    const auto plain = measure_equation(equation_from_source("a + b"));
    const auto trailing = measure_equation(equation_from_source("a + b `"));
    const auto leading = measure_equation(equation_from_source("~ a + b"));
    const auto invisible = measure_equation(equation_from_source("LEFT . a + b RIGHT ."));
    ASSERT_TRUE(plain && trailing && leading && invisible);
    EXPECT_GT(plain->width, 1.0);
    // A trailing space moves nothing; blank space before the ink moves it,
    // so its width agrees up to f32 rounding.
    EXPECT_EQ(trailing->width, plain->width);
    EXPECT_EQ(trailing->height, plain->height);
    for (const auto& moved : {*leading, *invisible}) {
        EXPECT_NEAR(moved.width, plain->width, 1e-5);
        EXPECT_EQ(moved.height, plain->height);
    }

    const auto scene = build_equation_scene(equation_from_source("a + b"));
    EXPECT_EQ(plain->width, static_cast<double>((scene->ink_bounds.x_max - scene->ink_bounds.x_min) / 128.0f));

    const auto too_deep = measure_equation(equation_from_source(std::string(2049, 'x')));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error(), EquationImageError::image_too_large());
}

}  // namespace
}  // namespace vt
