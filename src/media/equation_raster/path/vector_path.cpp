/*
 * Keeps a path as a list of verbs and a list of the points they consume in order, together with
 * the bounds of those points. PathBuilder appends to both lists, and begin_segment puts a Move
 * before a segment that has no open contour, so a reader can walk the two lists in step. The
 * bounds are computed once the points are final, in finish and again in transformed.
 */
#include "media/equation_raster/path/vector_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vt {

int path_verb_points(PathVerb verb) {
    switch (verb) {
        case PathVerb::Move: return 1;
        case PathVerb::Line: return 1;
        case PathVerb::Quad: return 2;
        case PathVerb::Cubic: return 3;
        case PathVerb::Close: return 0;
    }
    return 0;
}

namespace {

// A point that is not finite makes every bound NaN, so that no caller takes
// such a path for a bounded one.
PathBounds bounds_of(const std::vector<PathPoint>& points) {
    if (points.empty()) return {};
    PathBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PathPoint& p : points) {
        // Needs its own test, since std::min and std::max keep the old bound when the new value is
        // NaN and would hide it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            return {nan, nan, nan, nan};
        }
        b.x_min = std::min(b.x_min, p.x);
        b.y_min = std::min(b.y_min, p.y);
        b.x_max = std::max(b.x_max, p.x);
        b.y_max = std::max(b.y_max, p.y);
    }
    return b;
}

}  // namespace

Path Path::transformed(const Affine& transform) const {
    Path out;
    out.verbs_ = verbs_;
    out.points_.reserve(points_.size());
    for (const PathPoint& p : points_) out.points_.push_back(transform.apply(p));
    out.bounds_ = bounds_of(out.points_);
    return out;
}

void PathBuilder::begin_segment() {
    // After a close, a further segment opens a new contour at the last start: with a contour begun
    // at (1, 2), line_to(5, 5) adds Move (1, 2) and then Line (5, 5).
    if (!contour_open_) {
        verbs_.push_back(PathVerb::Move);
        points_.push_back(contour_start_);
        contour_open_ = true;
    }
    drew_ = true;
}

void PathBuilder::move_to(float x, float y) {
    // A move right after a move replaces it.
    if (contour_open_ && !verbs_.empty() && verbs_.back() == PathVerb::Move) {
        points_.back() = {x, y};
    } else {
        verbs_.push_back(PathVerb::Move);
        points_.push_back({x, y});
    }
    contour_start_ = {x, y};
    contour_open_ = true;
}

void PathBuilder::line_to(float x, float y) {
    begin_segment();
    verbs_.push_back(PathVerb::Line);
    points_.push_back({x, y});
}

void PathBuilder::quad_to(float x1, float y1, float x, float y) {
    begin_segment();
    verbs_.push_back(PathVerb::Quad);
    points_.push_back({x1, y1});
    points_.push_back({x, y});
}

void PathBuilder::cubic_to(float x1, float y1, float x2, float y2, float x, float y) {
    begin_segment();
    verbs_.push_back(PathVerb::Cubic);
    points_.push_back({x1, y1});
    points_.push_back({x2, y2});
    points_.push_back({x, y});
}

void PathBuilder::close() {
    // Close is written only after a segment, so a contour that holds nothing but its Move gets
    // none.
    if (contour_open_ && !verbs_.empty() && verbs_.back() != PathVerb::Move && verbs_.back() != PathVerb::Close) {
        verbs_.push_back(PathVerb::Close);
    }
    contour_open_ = false;
}

std::optional<Path> PathBuilder::finish() && {
    // Segments set drew_ when they add their verbs, so past this test verbs_ is not empty and
    // back() is valid.
    if (!drew_) return std::nullopt;
    // A trailing move starts nothing.
    if (verbs_.back() == PathVerb::Move) {
        verbs_.pop_back();
        points_.pop_back();
    }
    Path path;
    path.verbs_ = std::move(verbs_);
    path.points_ = std::move(points_);
    path.bounds_ = bounds_of(path.points_);
    return path;
}

Path rectangle_path(float x0, float y0, float x1, float y1) {
    PathBuilder b;
    b.move_to(x0, y0);
    b.line_to(x1, y0);
    b.line_to(x1, y1);
    b.line_to(x0, y1);
    b.close();
    // The lines above have set drew_, so finish has a path to give even for a rectangle without
    // area.
    return *std::move(b).finish();
}

}  // namespace vt
