// The heights of equations in em, by source text, shared by the process:
// an equation already seen is not measured again. The cache is emptied
// before its 257th entry; the lock is held through a measurement, so one
// source is measured once.
#pragma once

#include <cstddef>
#include <string>

namespace vt {

inline constexpr std::size_t kEquationExtentCacheLimit = 256;
// The height of an equation that cannot be measured.
inline constexpr double kUnmeasuredEquationEm = 2.0;

// The height of the equation of this source, its preview built to measure
// it when not cached.
double equation_extent_em(const std::string& source);

// For tests: the entries held and the measurements made so far.
std::size_t equation_extent_cache_size();
std::size_t equation_extent_measurements();

}  // namespace vt
