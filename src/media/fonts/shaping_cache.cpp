/*
 * Reads the counters under the lock, so it waits while a run is being shaped.
 */
#include "media/fonts/shaping_cache.hpp"

namespace vt {

FaceCacheStats ShapingCache::stats() const {
    std::lock_guard lock(mutex_);
    return {entries_.size(), lookups_, misses_};
}

}  // namespace vt
