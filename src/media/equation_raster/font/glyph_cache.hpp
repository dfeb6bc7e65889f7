// The process-wide cache of math glyph records, keyed by glyph id. One lock
// is held from the lookup to the insertion, so a glyph is never built twice
// at once; records are shared and outlive their entries. At most 1024
// entries: inserting into a full cache empties it first.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "media/equation_raster/font/math_glyph.hpp"

namespace vt {

struct MathGlyphCacheStats {
    std::size_t entries = 0;
    std::uint64_t lookups = 0;
    std::uint64_t builds = 0;  // lookups that built a record
};

class MathGlyphCache {
  public:
    static constexpr std::size_t kCapacity = 1024;
    using Build = MathGlyph (*)(std::uint16_t glyph, bool missing);

    // The record of a glyph: the cached one, or one made by build(glyph,
    // missing) under the lock and inserted. A failure inside the locked
    // section stops the program with "glyph cache".
    SharedMathGlyph get(std::uint16_t glyph, bool missing, Build build);

    MathGlyphCacheStats stats() const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uint16_t, SharedMathGlyph> entries_;
    std::uint64_t lookups_ = 0;
    std::uint64_t builds_ = 0;
};

// The cache behind math_glyph_outline.
MathGlyphCache& math_glyph_cache();

}  // namespace vt
