// Vector paths as the equation renderer fills them: contours of straight,
// quadratic and cubic segments with f32 points, the bounding box of all
// points (control points included) and affine transforms. PathBuilder
// collects the commands and finishes them into a Path.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vt {

struct PathPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// The extremes of a path's points; in the y-down space of a scene y_min is
// the top, in the y-up space of a font it is the bottom.
struct PathBounds {
    float x_min = 0;
    float y_min = 0;
    float x_max = 0;
    float y_max = 0;
    friend bool operator==(const PathBounds&, const PathBounds&) = default;
};

// x' = sx * x + kx * y + tx, y' = ky * x + sy * y + ty: scale x, skew y,
// skew x, scale y, translate x, translate y.
struct Affine {
    float sx = 1;
    float ky = 0;
    float kx = 0;
    float sy = 1;
    float tx = 0;
    float ty = 0;

    PathPoint apply(PathPoint p) const { return {sx * p.x + kx * p.y + tx, ky * p.x + sy * p.y + ty}; }
};

// One command and the number of points it takes: Move 1, Line 1, Quad 2
// (control, end), Cubic 3 (two controls, end), Close 0.
enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close };

int path_verb_points(PathVerb verb);

class Path {
  public:
    const std::vector<PathVerb>& verbs() const { return verbs_; }
    const std::vector<PathPoint>& points() const { return points_; }
    const PathBounds& bounds() const { return bounds_; }

    // The path with every point mapped through the transform.
    Path transformed(const Affine& transform) const;

    friend bool operator==(const Path&, const Path&) = default;

  private:
    friend class PathBuilder;
    std::vector<PathVerb> verbs_;
    std::vector<PathPoint> points_;
    PathBounds bounds_;
};

class PathBuilder {
  public:
    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float x1, float y1, float x, float y);
    void cubic_to(float x1, float y1, float x2, float y2, float x, float y);
    void close();

    // The finished path; none when no segment was drawn (nothing but moves
    // and closes). A segment without a move starts at the last contour's
    // start, or at (0, 0).
    std::optional<Path> finish() &&;

  private:
    void begin_segment();
    std::vector<PathVerb> verbs_;
    std::vector<PathPoint> points_;
    bool drew_ = false;
    bool contour_open_ = false;
    PathPoint contour_start_;
};

// A closed rectangle from (x0, y0) to (x1, y1).
Path rectangle_path(float x0, float y0, float x1, float y1);

}  // namespace vt
