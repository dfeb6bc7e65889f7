/*
 * Fills paths into an 8-bit coverage raster with FreeType's anti-aliasing rasteriser.
 * CoverageRaster::fill maps a path through the transform into fixed-point outline points relative
 * to the raster's origin, then has FreeType report spans of coverage, which blend_spans composes
 * onto the pixels already there. Fills therefore build up on one another, and fill_coverage uses
 * this to draw a list of paths into one raster. The library and the outline buffers belong to the
 * thread and are reused between calls.
 */
#include "media/equation_raster/scene/coverage_fill.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace vt {

namespace {

// A FreeType library of this thread's own: the rasteriser is then never
// shared between threads.
class ThreadRasterLibrary {
  public:
    ThreadRasterLibrary() {
        // A failed start leaves the pointer null, which fill reports as an error and the
        // destructor takes as nothing to release.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~ThreadRasterLibrary() {
        if (library_) FT_Done_FreeType(library_);
    }
    // A copy would release the same library twice.
    ThreadRasterLibrary(const ThreadRasterLibrary&) = delete;
    ThreadRasterLibrary& operator=(const ThreadRasterLibrary&) = delete;
    FT_Library get() const { return library_; }

  private:
    FT_Library library_ = nullptr;
};

FT_Library raster_library() {
    thread_local ThreadRasterLibrary library;
    return library.get();
}

// Points on the rasteriser's grid, 26.6 fixed point. A coordinate is rounded
// to the grid in the transform's space and the origin is taken off in whole
// pixels afterwards; the result is kept far inside the rasteriser's range
// (points come from ink fitted into the raster, so only a damaged transform
// reaches the clamps).
constexpr double kFarPixels = 1099511627776.0;  // 2^40: any origin plus a raster
constexpr std::int64_t kMaxGridOffset = std::int64_t{1048576} * 64;

std::int64_t on_grid(float v) {
    // std::clamp would let a NaN through, and rounding it to an integer gives no defined value.
    if (std::isnan(v)) return 0;
    // Clamping before the scaling keeps the product within 2^46, which fits the 64-bit result. A
    // coordinate of 1.5 becomes 96.
    return std::llround(std::clamp(static_cast<double>(v), -kFarPixels, kFarPixels) * 64.0);
}

FT_Pos relative(std::int64_t grid, std::uint32_t origin) {
    // With an origin of 10, the coordinate 10.5 is 672 on the grid and becomes 672 - 640 = 32,
    // half a pixel into the raster.
    return static_cast<FT_Pos>(std::clamp(grid - std::int64_t{origin} * 64, -kMaxGridOffset, kMaxGridOffset));
}

struct Outline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
};

struct Placement {
    const Affine& transform;
    PixelOrigin origin;
};

void add_point(Outline& o, const Placement& at, PathPoint p, char tag) {
    const PathPoint q = at.transform.apply(p);
    o.points.push_back({relative(on_grid(q.x), at.origin.x), relative(on_grid(q.y), at.origin.y)});
    o.tags.push_back(tag);
}

// The path as contours of on-curve, conic and cubic points; none when it
// holds more points or contours than an outline can count.
bool build_outline(const Path& path, const Placement& t, Outline& o) {
    // The caller reuses one Outline for many paths, so what the last one left has to go first.
    o.points.clear();
    o.tags.clear();
    o.contours.clear();
    if (path.points().size() > kMaxOutlinePoints) return false;
    const std::vector<PathPoint>& pts = path.points();
    std::size_t at = 0;
    bool open = false;
    auto end_contour = [&] {
        // FreeType wants the index of a contour's last point, not a count: a first contour of
        // three points is entered as 2. The open flag keeps a Move that follows a Close from
        // ending the same contour twice.
        if (open) o.contours.push_back(static_cast<short>(o.points.size() - 1));
        open = false;
    };
    for (const PathVerb verb : path.verbs()) {
        switch (verb) {
            case PathVerb::Move:
                end_contour();
                add_point(o, t, pts[at++], FT_CURVE_TAG_ON);
                open = true;
                break;
            case PathVerb::Line: add_point(o, t, pts[at++], FT_CURVE_TAG_ON); break;
            case PathVerb::Quad:
                add_point(o, t, pts[at++], FT_CURVE_TAG_CONIC);
                add_point(o, t, pts[at++], FT_CURVE_TAG_ON);
                break;
            case PathVerb::Cubic:
                add_point(o, t, pts[at++], FT_CURVE_TAG_CUBIC);
                add_point(o, t, pts[at++], FT_CURVE_TAG_CUBIC);
                add_point(o, t, pts[at++], FT_CURVE_TAG_ON);
                break;
            case PathVerb::Close: end_contour(); break;
        }
    }
    // The last contour may lack a Close; FreeType treats each contour as closed anyway.
    end_contour();
    return o.contours.size() <= kMaxOutlinePoints;
}

struct Target {
    std::uint8_t* pixels;
    std::uint32_t width;
    std::uint32_t height;
};

// Source-over of full ink at coverage c onto coverage a.
std::uint8_t over(std::uint8_t a, std::uint8_t c) {
    // Adding 128 and folding in rest >> 8 divides by 255 with rounding, without a division. For a
    // = 128 and c = 128, rest is 16384, the second term 64 and the result 192. Full coverage c =
    // 255 gives 255 whatever was there.
    const unsigned rest = unsigned{a} * (255u - c) + 128u;
    return static_cast<std::uint8_t>(c + ((rest + (rest >> 8)) >> 8));
}

void blend_spans(int y, int count, const FT_Span* spans, void* user) {
    const auto* target = static_cast<const Target*>(user);
    if (y < 0 || static_cast<std::uint32_t>(y) >= target->height) return;
    std::uint8_t* row = target->pixels + std::size_t{static_cast<std::uint32_t>(y)} * target->width;
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max<int>(spans[i].x, 0);
        // The span is half open and cut to the row: x = 3 with length 4 touches pixels 3 to 6.
        const int x1 = std::min<long>(long{spans[i].x} + spans[i].len, target->width);
        for (int x = x0; x < x1; ++x) row[x] = over(row[x], spans[i].coverage);
    }
}

}  // namespace

EquationImageResult<CoverageRaster> CoverageRaster::create(std::uint32_t width, std::uint32_t height,
                                                           PixelOrigin origin) {
    CoverageRaster raster;
    // Running out of memory is reported as an image that is too large instead of being thrown.
    try {
        raster.pixels_.assign(std::size_t{width} * height, 0);
    } catch (const std::bad_alloc&) {
        return image_too_large();
    }
    raster.width_ = width;
    raster.height_ = height;
    raster.origin_ = origin;
    return raster;
}

EquationImageResult<void> CoverageRaster::fill(const Path& path, const Affine& transform) {
    FT_Library library = raster_library();
    if (!library) return image_too_large();
    thread_local Outline o;
    if (!build_outline(path, Placement{transform, origin_}, o)) return image_too_large();
    // A path without points adds no ink and counts as a success.
    if (o.points.empty()) return {};
    FT_Outline outline{};
    outline.n_points = static_cast<short>(o.points.size());
    outline.n_contours = static_cast<short>(o.contours.size());
    outline.points = o.points.data();
    outline.tags = o.tags.data();
    outline.contours = o.contours.data();
    outline.flags = FT_OUTLINE_NONE;  // non-zero winding
    Target target{pixels_.data(), width_, height_};
    FT_Raster_Params params{};
    params.source = &outline;
    // Direct mode sends spans to gray_spans instead of drawing into a bitmap, and the clip flag
    // makes FreeType heed clip_box, which is in whole pixels. Row numbers arrive as the outline
    // has them, so nothing is flipped.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = blend_spans;
    params.user = &target;
    params.clip_box = {0, 0, static_cast<FT_Pos>(width_), static_cast<FT_Pos>(height_)};
    if (FT_Outline_Render(library, &outline, &params) != 0) return image_too_large();
    return {};
}

EquationImageResult<Bytes> fill_coverage(const std::vector<Path>& paths, std::uint32_t width, std::uint32_t height,
                                         const Affine& transform, PixelOrigin origin) {
    auto raster = CoverageRaster::create(width, height, origin);
    if (!raster) return std::unexpected(raster.error());
    for (const Path& path : paths) {
        // The first path that fails ends the work, and the partly filled raster is dropped with
        // it.
        if (auto filled = raster->fill(path, transform); !filled) return std::unexpected(filled.error());
    }
    return std::move(*raster).take_pixels();
}

}  // namespace vt
