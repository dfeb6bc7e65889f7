/*
 * Looks a height up by its exact source text under one mutex, and on a miss builds, measures and
 * stores the equation before returning a copy of the number.
 */
#include "editor/pages/equation_extent_cache.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/scene/render_equation.hpp"

namespace vt {

namespace {

struct ExtentCache {
    std::mutex lock;
    std::unordered_map<std::string, double> extents;
    std::size_t measurements = 0;
};

ExtentCache& extent_cache() {
    static ExtentCache cache;
    return cache;
}

}  // namespace

double equation_extent_em(const std::string& source) {
    ExtentCache& cache = extent_cache();
    const std::lock_guard guard(cache.lock);
    if (const auto found = cache.extents.find(source); found != cache.extents.end()) return found->second;
    const auto measured = measure_equation(equation_from_source(source));
    ++cache.measurements;
    // The fallback height is stored like a measured one, so a source that cannot be measured is
    // not tried again while its entry lasts.
    const double extent = measured ? measured->height : kUnmeasuredEquationEm;
    if (cache.extents.size() >= kEquationExtentCacheLimit) cache.extents.clear();
    cache.extents.emplace(source, extent);
    return extent;
}

std::size_t equation_extent_cache_size() {
    const std::lock_guard guard(extent_cache().lock);
    return extent_cache().extents.size();
}

std::size_t equation_extent_measurements() {
    // The count grows on misses alone, and emptying the cache does not reset it.
    const std::lock_guard guard(extent_cache().lock);
    return extent_cache().measurements;
}

}  // namespace vt
