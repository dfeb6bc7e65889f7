/*
 * Looks up a glyph record and builds it on a miss, all under one mutex that also guards the
 * counters.
 */
#include "media/equation_raster/font/glyph_cache.hpp"

#include "base/broken_invariant.hpp"

namespace vt {

SharedMathGlyph MathGlyphCache::get(std::uint16_t glyph, bool missing, Build build) {
    std::lock_guard lock(mutex_);
    ++lookups_;
    if (auto found = entries_.find(glyph); found != entries_.end()) return found->second;
    try {
        // The build runs with the mutex held, so it must not call back into this cache. Emptying
        // the map drops only the cache's references; records held by callers live on.
        auto record = std::make_shared<const MathGlyph>(build(glyph, missing));
        if (entries_.size() >= kCapacity) entries_.clear();
        entries_.emplace(glyph, record);
        ++builds_;
        return record;
    } catch (...) {
        // A lock abandoned halfway through an insertion is a broken invariant.
        stop_on_broken_invariant("glyph cache");
    }
}

MathGlyphCacheStats MathGlyphCache::stats() const {
    std::lock_guard lock(mutex_);
    return {entries_.size(), lookups_, builds_};
}

MathGlyphCache& math_glyph_cache() {
    static MathGlyphCache* const kCache = new MathGlyphCache;  // outlives detached workers
    return *kCache;
}

}  // namespace vt
