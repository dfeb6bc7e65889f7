// A face's cache of glyph outlines for drawing samples, keyed by glyph id:
// the outline in font units (y up), or none for a glyph without a drawable
// outline. The lock is held for the lookup and, on a miss, for outlining and
// insertion, never while an outline is filled. Entries are never removed, so
// the cache holds at most one entry per glyph of the face.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "media/equation_raster/path/vector_path.hpp"
#include "media/fonts/face_cache_stats.hpp"

namespace vt {

// Null for a glyph without a drawable outline.
using SharedGlyphOutline = std::shared_ptr<const Path>;

class GlyphOutlineCache {
  public:
    // The cached outline of the glyph, or outline(glyph) made under the lock
    // and stored.
    template <typename Outline>
    SharedGlyphOutline get(std::uint16_t glyph, Outline&& outline) {
        std::lock_guard lock(mutex_);
        ++lookups_;
        if (auto found = entries_.find(glyph); found != entries_.end()) return found->second;
        ++misses_;
        SharedGlyphOutline made = std::forward<Outline>(outline)(glyph);
        entries_.emplace(glyph, made);
        return made;
    }

    FaceCacheStats stats() const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uint16_t, SharedGlyphOutline> entries_;
    std::uint64_t lookups_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace vt
