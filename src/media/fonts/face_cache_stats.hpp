// What a face's cache holds and has done, for tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

struct FaceCacheStats {
    std::size_t entries = 0;
    std::uint64_t lookups = 0;
    std::uint64_t misses = 0;  // lookups that had to shape or outline
};

}  // namespace vt
