/*
 * Reads the entry count and both counters under one lock.
 */
#include "media/fonts/glyph_outline_cache.hpp"

namespace vt {

FaceCacheStats GlyphOutlineCache::stats() const {
    std::lock_guard lock(mutex_);
    return {entries_.size(), lookups_, misses_};
}

}  // namespace vt
