// Paths, their bounds and transforms, and the stroke outlines of rules.
#include "media/equation_raster/path/vector_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "media/equation_raster/path/path_stroke.hpp"

namespace vt {
namespace {

// Half the width goes to each side and nothing past the ends: from (0, 10) to (100, 10) at width
// 4, y spans 8 to 12 while x stays 0 to 100. The other two cases run towards smaller coordinates,
// where the bounds must still give the minimum first.
TEST(PathStroke, LinesHaveButtCapsFlushWithTheEnds) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1, width;
        PathBounds bounds;
    };
    const Case cases[] = {
        {"horizontal", 0, 10, 100, 10, 4, {0, 8, 100, 12}},
        {"vertical upwards", 5, 50, 5, 0, 2, {4, 0, 6, 50}},
        {"one unit leftwards", 0, 3, -1, 3, 1, {-1, 2.5f, 0, 3.5f}},
    };
    for (const Case& c : cases) {
        const auto path = stroke_line(c.x0, c.y0, c.x1, c.y1, c.width);
        ASSERT_TRUE(path.has_value()) << c.name;
        EXPECT_EQ(path->bounds(), c.bounds) << c.name;
        EXPECT_EQ(path->points().size(), 4u) << c.name;
    }
    // A diagonal keeps its width across the line: the corners lie half the
    // width from the ends.
    const auto diagonal = stroke_line(0, 0, 30, 40, 10);
    // The direction is (0.6, 0.8) over a length of 50; its perpendicular (-0.8, 0.6) times half
    // the width, 5, puts the first corner at (-4, 3).
    ASSERT_TRUE(diagonal.has_value());
    EXPECT_NEAR(diagonal->points()[0].x, -4, 1e-4);
    EXPECT_NEAR(diagonal->points()[0].y, 3, 1e-4);
    // A line without length, without width or with an infinite end yields no path at all.
    EXPECT_FALSE(stroke_line(3, 3, 3, 3, 4).has_value());
    EXPECT_FALSE(stroke_line(0, 0, 10, 0, 0).has_value());
    EXPECT_FALSE(stroke_line(0, 0, std::numeric_limits<float>::infinity(), 0, 1).has_value());
}

// Half of the width 40 falls on each side of the edge: the outer contour measures 540 by 740, the
// inner one 460 by 660. Opposite directions keep the middle empty under a nonzero winding fill.
TEST(PathStroke, RectangleStrokeIsTwoOppositeContours) {
    const auto path = stroke_rectangle(50, 0, 550, 700, 40);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->bounds(), (PathBounds{30, -20, 570, 720}));
    const auto& p = path->points();
    ASSERT_EQ(p.size(), 8u);
    // Signed areas (shoelace) of the two contours have opposite signs.
    auto area = [&](std::size_t from) {
        double a = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const PathPoint& u = p[from + i];
            const PathPoint& v = p[from + (i + 1) % 4];
            a += double{u.x} * v.y - double{v.x} * u.y;
        }
        return a / 2;
    };
    EXPECT_DOUBLE_EQ(area(0), 540.0 * 740.0);
    EXPECT_DOUBLE_EQ(area(4), -460.0 * 660.0);
}

TEST(VectorPath, TransformMovesPointsAndBounds) {
    const Path square = rectangle_path(0, 0, 10, 20);
    Affine t;
    t.sx = 2;
    t.sy = -1;
    t.tx = 5;
    t.ty = 100;
    const Path moved = square.transformed(t);
    // x becomes 2x + 5 and y becomes 100 - y, so y 0 to 20 turns into 100 to 80 and the bounds
    // must be put back in order.
    EXPECT_EQ(moved.bounds(), (PathBounds{5, 80, 25, 100}));
    EXPECT_EQ(moved.verbs(), square.verbs());

    // A NaN has to reach the bounds; a minimum that skipped it would hide the bad transform.
    t.sx = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(square.transformed(t).bounds().x_min));
}

TEST(VectorPath, SegmentsWithoutAMoveStartAtTheContourStart) {
    PathBuilder b;
    b.line_to(4, 0);  // no move yet: from the origin
    b.close();
    b.move_to(10, 10);
    b.line_to(20, 10);
    b.close();
    b.line_to(10, 20);  // after a close: from that contour's start
    const auto path = std::move(b).finish();
    ASSERT_TRUE(path.has_value());
    // The builder supplies the missing moves itself: (0, 0) and the second (10, 10) were never
    // passed in that place. Closing adds a verb but no point, hence eight verbs for six points.
    EXPECT_EQ(path->points(), (std::vector<PathPoint>{{0, 0}, {4, 0}, {10, 10}, {20, 10}, {10, 10}, {10, 20}}));
    EXPECT_EQ(path->verbs(), (std::vector<PathVerb>{PathVerb::Move, PathVerb::Line, PathVerb::Close, PathVerb::Move,
                                                    PathVerb::Line, PathVerb::Close, PathVerb::Move, PathVerb::Line}));
}

}  // namespace
}  // namespace vt
