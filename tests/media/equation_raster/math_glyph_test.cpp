// The math font's glyphs: the mathematical alphabets, the fallback to glyph 0
// with its hollow box, advances, bounds and the integer glyph boxes.
#include "media/equation_raster/font/math_glyph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "media/equation_raster/font/math_font.hpp"
#include "media/equation_raster/font/outline_path_sink.hpp"

namespace vt {
namespace {

// The 128 is the size the glyph boxes below are computed at, so with 1000 units per em one font
// unit is 0.128 of a box unit. The two flags are bold, then italic.
constexpr LayoutStyle kPlain{64, 128, false, false};
constexpr LayoutStyle kItalic{64, 128, false, true};
constexpr LayoutStyle kBold{64, 128, true, false};
constexpr LayoutStyle kBoldItalic{64, 128, true, true};

TEST(MathFont, IsTheBundledLatinModernMath) {
    const MathFont& font = math_font();
    EXPECT_EQ(font.units_per_em, 1000);
    EXPECT_EQ(font.glyph_count, 4802u);
    // Both calls must give the same object, so a reference to the font can be kept and compared by
    // address.
    EXPECT_EQ(&math_font(), &font);
}

TEST(MathGlyph, StyledCharactersFollowTheMathematicalAlphabets) {
    struct Case {
        char32_t c;
        LayoutStyle style;
        char32_t styled;
    };
    // The styled letters sit in runs of 26, so italic x is U+1D44E + 23 = U+1D465. Italic h is the
    // exception: Unicode leaves its place in the run empty and uses U+210E. Digits have a bold
    // form but no italic one, so bold italic 0 takes the bold digit and italic 7 stays as it is.
    // Plus and the Greek alpha pass through unchanged.
    const Case cases[] = {
        {U'x', kItalic, U'\U0001D465'},
        {U'h', kItalic, U'\u210E'},
        {U'h', kBoldItalic, U'\U0001D489'},
        {U'h', kBold, U'\U0001D421'},
        {U'a', kBold, U'\U0001D41A'},
        {U'z', kBoldItalic, U'\U0001D49B'},
        {U'A', kBoldItalic, U'\U0001D468'},
        {U'A', kBold, U'\U0001D400'},
        {U'Z', kItalic, U'\U0001D44D'},
        {U'7', kBold, U'\U0001D7D5'},
        {U'0', kBoldItalic, U'\U0001D7CE'},
        {U'7', kItalic, U'7'},
        {U'x', kPlain, U'x'},
        {U'+', kBoldItalic, U'+'},
        {U'\u03B1', kItalic, U'\u03B1'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(styled_math_character(c.c, c.style.bold, c.style.italic), c.styled)
            << std::hex << static_cast<std::uint32_t>(c.c);
        // The glyph drawn is the styled character's, found in the font.
        const MathGlyphChoice choice = choose_math_glyph(c.c, c.style);
        EXPECT_FALSE(choice.missing);
        // The right side is an optional, so a styled character without a glyph in the font fails
        // here too; equality needs both a glyph and the same index.
        EXPECT_EQ(choice.glyph, math_glyph_index(c.styled)) << std::hex << static_cast<std::uint32_t>(c.c);
    }
}

TEST(MathGlyph, FallsBackToThePlainCharacterThenGlyphZero) {
    // A styled form the font lacks (bold Greek is not in the bold Latin
    // alphabet): the plain character's glyph.
    const MathGlyphChoice greek = choose_math_glyph(U'\u03B1', kBold);
    EXPECT_EQ(greek.glyph, math_glyph_index(U'\u03B1'));
    EXPECT_FALSE(greek.missing);

    // U+E000 is a private-use character the font doesn't map. The choice still names a drawable
    // glyph, 0, and the missing flag alone tells it from a real match, while the plain index
    // lookup gives nullopt instead of 0.
    const MathGlyphChoice absent = choose_math_glyph(U'\uE000', kItalic);
    EXPECT_EQ(absent.glyph, 0);
    EXPECT_TRUE(absent.missing);
    EXPECT_EQ(math_glyph_index(U'\uE000'), std::nullopt);
}

TEST(MathGlyph, MissingCharacterDrawsTheHollowBox) {
    const SharedMathGlyph g = math_glyph_outline(U'\uE000', kPlain);
    EXPECT_TRUE(g->missing);
    // The advance is much smaller than the box's right edge at 570, so the width below has to come
    // from the ink and not from the advance.
    EXPECT_EQ(g->advance, 280);
    ASSERT_TRUE(g->path.has_value());
    EXPECT_EQ(g->path->bounds(), (PathBounds{30, -20, 570, 720}));
    EXPECT_EQ(g->x_min, 30);
    EXPECT_EQ(g->y_min, -20);
    EXPECT_EQ(g->x_max, 570);
    EXPECT_EQ(g->y_max, 720);
    // Two contours: the outer edge and the inner edge.
    EXPECT_EQ(std::count(g->path->verbs().begin(), g->path->verbs().end(), PathVerb::Move), 2);
    // The order is width, height, ascent. Width is 0.128 * 570 = 72.96, up to 73, measured from
    // the origin and not from the left edge at 30. Ascent is 0.128 * 720 = 92.16, up to 93, and
    // the depth 0.128 * 20 = 2.56, up to 3. Height is their sum, 96; rounding the full 740 units
    // at once would give 95.
    EXPECT_EQ(math_glyph_box(U'\uE000', kPlain), (GlyphBox{73, 96, 93}));
}

TEST(MathGlyph, SpaceHasNoPathAndABoxOfItsAdvance) {
    const SharedMathGlyph g = math_glyph_outline(U' ', kPlain);
    EXPECT_FALSE(g->missing);
    EXPECT_FALSE(g->path.has_value());
    EXPECT_GT(g->advance, 0);
    EXPECT_EQ(g->x_min, 0);
    EXPECT_EQ(g->y_min, 0);
    // Without an outline the bounds fall back to a flat line from the origin to the advance, which
    // keeps the space's width in the layout.
    EXPECT_EQ(g->x_max, g->advance);
    EXPECT_EQ(g->y_max, 0);
    const GlyphBox box = math_glyph_box(U' ', kPlain);
    EXPECT_EQ(box.ascent, 0);
    // The flat bounds give height 0, which is raised to the minimum of 1; the ascent has no such
    // minimum.
    EXPECT_EQ(box.height, 1);
    EXPECT_EQ(box.width, static_cast<std::int32_t>(std::ceil(0.128f * g->advance)));
}

TEST(MathGlyph, BoundsIncludeControlPoints) {
    const SharedMathGlyph g = math_glyph_outline(U'o', kPlain);
    ASSERT_TRUE(g->path.has_value());
    // The starting values lie far outside the glyph's coordinates, so the first point replaces all
    // four.
    float x_min = 1e9f, y_min = 1e9f, x_max = -1e9f, y_max = -1e9f;
    for (const PathPoint& p : g->path->points()) {
        x_min = std::min(x_min, p.x);
        y_min = std::min(y_min, p.y);
        x_max = std::max(x_max, p.x);
        y_max = std::max(y_max, p.y);
    }
    // Exact float comparison works because both sides are minima and maxima of the same stored
    // values, with no arithmetic in between.
    EXPECT_EQ((PathBounds{g->x_min, g->y_min, g->x_max, g->y_max}), (PathBounds{x_min, y_min, x_max, y_max}));
    EXPECT_LT(g->y_min, 0);  // the bowl dips below the baseline
}

TEST(MathGlyph, BoxesAreCeilingsAtLeastOneByOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        MathGlyph glyph;
        std::int32_t size;
        GlyphBox box;
    };
    // The box depends on the advance and the four bounds, so the path can stay unset.
    auto glyph = [](float advance, float x_min, float y_min, float x_max, float y_max) {
        MathGlyph g;
        g.advance = advance;
        g.x_min = x_min;
        g.y_min = y_min;
        g.x_max = x_max;
        g.y_max = y_max;
        return g;
    };
    // Width runs from the smaller of 0 and the left edge to the larger of the advance and the
    // right edge. In the second row that is 500 + 100 = 600 units, 76.8, up to 77. A NaN must not
    // reach the conversion to an integer, so it gives way to the other candidate or counts as 0.
    const std::vector<Case> cases = {
        {"hollow box", glyph(280, 30, -20, 570, 720), 128, {73, 96, 93}},
        {"ink left of the origin widens the box", glyph(500, -100, 0, 400, 700), 128, {77, 90, 90}},
        {"advance beyond the ink", glyph(500, 10, 0, 200, 100), 128, {64, 13, 13}},
        {"nothing at all", glyph(0, 0, 0, 0, 0), 128, {1, 1, 0}},
        {"NaN right edge: the advance wins", glyph(500, 0, 0, nan, 100), 128, {64, 13, 13}},
        {"NaN advance: the right edge wins", glyph(nan, 0, 0, 300, 100), 128, {39, 13, 13}},
        {"NaN top and bottom count 0", glyph(100, 0, nan, 100, nan), 128, {13, 1, 0}},
        {"NaN left counts 0", glyph(100, nan, 0, 100, 0), 128, {13, 1, 0}},
        {"enlarged size", glyph(280, 30, -20, 570, 720), 192, {110, 143, 139}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyph_box_of(c.glyph, c.size, 1000), c.box) << c.name;
}

TEST(MathGlyph, AdvancesFollowTheLastLongMetric) {
    // hhea with 2 long metrics; hmtx: advances 500 and 600, then one left
    // side bearing.
    Bytes hhea(36, 0);
    // The last two bytes of hhea hold the number of long metrics, high byte first, so this sets it
    // to 2.
    hhea[35] = 2;
    // A long metric takes four bytes, the advance and then the left side bearing: 0x01F4 is 500
    // and 0x0258 is 600. Glyph 2 has just a bearing and therefore repeats the last advance, 600.
    const Bytes hmtx = {0x01, 0xF4, 0, 0, 0x02, 0x58, 0, 0, 0, 0};
    EXPECT_EQ(horizontal_advance(hhea, hmtx, 3, 0), 500);
    EXPECT_EQ(horizontal_advance(hhea, hmtx, 3, 1), 600);
    EXPECT_EQ(horizontal_advance(hhea, hmtx, 3, 2), 600);
    EXPECT_EQ(horizontal_advance(hhea, hmtx, 3, 3), std::nullopt);  // not below the glyph count
    // With no long metrics there is no last advance to repeat, so even glyph 0 has none.
    EXPECT_EQ(horizontal_advance(Bytes(36, 0), hmtx, 3, 0), std::nullopt);
    EXPECT_EQ(horizontal_advance({}, {}, 3, 0), std::nullopt);
}

TEST(OutlinePathSink, KeepsTheCommandsAsDelivered) {
    OutlinePathSink empty;
    // A path needs at least one drawn segment; moves and closes alone count as nothing to draw.
    EXPECT_FALSE(std::move(empty).finish().has_value());
    OutlinePathSink moves_only;
    moves_only.move_to(1, 2);
    moves_only.close();
    EXPECT_FALSE(std::move(moves_only).finish().has_value());

    OutlinePathSink sink;
    sink.move_to(0, 0);
    sink.line_to(10, 0);
    sink.quad_to(15, 5, 10, 10);
    sink.curve_to(8, 12, 2, 12, 0, 10);
    sink.close();
    const auto path = std::move(sink).finish();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->verbs(), (std::vector<PathVerb>{PathVerb::Move, PathVerb::Line, PathVerb::Quad, PathVerb::Cubic,
                                                    PathVerb::Close}));
    // Move and line bring one point each, the quadratic two, the cubic three and close none: 1 + 1
    // + 2 + 3 = 7.
    EXPECT_EQ(path->points().size(), 7u);
    // The bounds enclose the control points, not the tight curve: the quadratic itself reaches x =
    // 12.5 and the cubic y = 11.5, yet the box goes to 15 and 12.
    EXPECT_EQ(path->bounds(), (PathBounds{0, 0, 15, 12}));
}

}  // namespace
}  // namespace vt
