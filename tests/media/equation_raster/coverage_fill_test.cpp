// Filling paths into coverage: non-zero winding within a path, source-over
// between paths, anti-aliased edges, windows of a raster, and the outline
// point limit.
#include "media/equation_raster/scene/coverage_fill.hpp"

#include <gtest/gtest.h>

#include "media/equation_raster/path/path_stroke.hpp"

namespace vt {
namespace {

std::uint8_t at(const Bytes& raster, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    return raster[std::size_t{y} * width + x];
}

TEST(CoverageFill, NonZeroWindingWithinAPath) {
    // Two squares wound the same way overlap into one; wound opposite ways
    // the inner one is a hole.
    PathBuilder same;
    for (const float o : {0.0f, 2.0f}) {
        same.move_to(o, o);
        same.line_to(o + 4, o);
        same.line_to(o + 4, o + 4);
        same.line_to(o, o + 4);
        same.close();
    }
    const auto filled = fill_coverage({*std::move(same).finish()}, 8, 8, Affine{});
    ASSERT_TRUE(filled.has_value());
    EXPECT_EQ(at(*filled, 8, 3, 3), 255);
    EXPECT_EQ(at(*filled, 8, 5, 5), 255);
    EXPECT_EQ(at(*filled, 8, 6, 1), 0);

    const auto ring = fill_coverage({*stroke_rectangle(2, 2, 8, 8, 2)}, 10, 10, Affine{});
    ASSERT_TRUE(ring.has_value());
    EXPECT_EQ(at(*ring, 10, 1, 1), 255);
    EXPECT_EQ(at(*ring, 10, 5, 5), 0);
    EXPECT_EQ(at(*ring, 10, 8, 5), 255);
}

TEST(CoverageFill, PathsBlendSourceOverOneAfterAnother) {
    // Two half-covered rows over each other: 128 + 128 * (1 - 128/255).
    const Path half = rectangle_path(0, 0, 4, 0.5f);
    const auto once = fill_coverage({half}, 4, 1, Affine{});
    const auto twice = fill_coverage({half, half}, 4, 1, Affine{});
    ASSERT_TRUE(once && twice);
    EXPECT_NEAR(at(*once, 4, 1, 0), 128, 1);
    EXPECT_NEAR(at(*twice, 4, 1, 0), 192, 2);
}

TEST(CoverageFill, TransformMapsLayoutUnitsToPixels) {
    Affine t;
    t.sx = t.sy = 0.5f;
    t.tx = 1;
    t.ty = 2;
    const auto raster = fill_coverage({rectangle_path(0, 0, 4, 4)}, 6, 6, t);
    ASSERT_TRUE(raster.has_value());
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 2 && y < 4;
            EXPECT_EQ(at(*raster, 6, x, y), inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(CoverageFill, AWindowWithItsOriginMatchesTheWholeRaster) {
    // Curved edges at fractional positions, some points left of and above
    // the window: the window's pixels are exactly those of the whole raster.
    PathBuilder b;
    b.move_to(3.3f, 20.7f);
    b.cubic_to(3.3f, 2.1f, 36.9f, 2.1f, 36.9f, 20.7f);
    b.quad_to(20.1f, 29.6f, 3.3f, 20.7f);
    b.close();
    const std::vector<Path> paths{*std::move(b).finish(), rectangle_path(0.4f, 0.6f, 17.45f, 3.3f)};
    Affine t;
    t.sx = t.sy = 1.37f;
    t.tx = 0.61f;
    t.ty = -0.29f;
    const auto whole = fill_coverage(paths, 60, 40, t);
    ASSERT_TRUE(whole.has_value());
    for (const PixelOrigin origin : {PixelOrigin{0, 0}, PixelOrigin{13, 7}, PixelOrigin{31, 22}}) {
        const auto window = fill_coverage(paths, 29, 18, t, origin);
        ASSERT_TRUE(window.has_value());
        for (std::uint32_t y = 0; y < 18; ++y) {
            for (std::uint32_t x = 0; x < 29; ++x) {
                ASSERT_EQ(at(*window, 29, x, y), at(*whole, 60, x + origin.x, y + origin.y))
                    << origin.x << "," << origin.y << " at " << x << "," << y;
            }
        }
    }
}

Path polygon(std::size_t points) {
    PathBuilder b;
    b.move_to(0, 0);
    for (std::size_t i = 1; i < points; ++i) b.line_to(static_cast<float>(i % 7), static_cast<float>(i % 5));
    b.close();
    return *std::move(b).finish();
}

TEST(CoverageFill, OutlinesHoldAtMost32767Points) {
    EXPECT_TRUE(fill_coverage({polygon(32'767)}, 8, 8, Affine{}).has_value());
    const auto refused = fill_coverage({polygon(32'768)}, 8, 8, Affine{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), EquationImageError::image_too_large());
}

}  // namespace
}  // namespace vt
