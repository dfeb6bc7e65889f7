// A face's cache of shaped runs, keyed by the run's exact bytes. One lock is
// held from the lookup through the shaping to the insertion, so shaping with
// one face is serialised. Only runs of at most 1024 bytes are kept; storing
// a run while 2048 or more are held empties the cache first, which bounds
// its memory without bookkeeping per entry. Results handed out stay valid
// when the cache is emptied.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "media/fonts/face_cache_stats.hpp"
#include "media/fonts/shaped_text.hpp"

namespace vt {

class ShapingCache {
  public:
    static constexpr std::size_t kMaxRunBytes = 1024;
    static constexpr std::size_t kMaxEntries = 2048;

    // The cached run of the text, or shape(text) made under the lock and
    // stored when the text is short enough.
    template <typename Shape>
    SharedShapedText get(std::string_view text, Shape&& shape) {
        std::lock_guard lock(mutex_);
        ++lookups_;
        const bool storable = text.size() <= kMaxRunBytes;
        if (storable) {
            if (auto found = entries_.find(text); found != entries_.end()) return found->second;
        }
        ++misses_;
        SharedShapedText shaped = std::forward<Shape>(shape)(text);
        if (storable) {
            if (entries_.size() >= kMaxEntries) entries_.clear();
            entries_.emplace(std::string(text), shaped);
        }
        return shaped;
    }

    FaceCacheStats stats() const;

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    mutable std::mutex mutex_;
    std::unordered_map<std::string, SharedShapedText, TextHash, std::equal_to<>> entries_;
    std::uint64_t lookups_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace vt
