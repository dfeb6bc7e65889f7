// The sources of the equations a reader made last, so that an equation
// written again shares the source kept the first time instead of holding
// another copy of it. A file of many short equations mostly repeats a few
// ("$x$", "$n$"): each then costs a count rather than a string.
//
// The table is bounded: sets of a few sources each, a source's set found by
// its hash, the least recently used source of a full set giving way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/shared_box.hpp"

namespace vt {

class RecentEquations {
  public:
    static constexpr std::size_t kSets = 256;
    static constexpr std::size_t kWays = 4;
    // Longer sources are kept each on their own: they are seldom written
    // twice, and few for the bytes they take.
    static constexpr std::size_t kLongestShared = 256;

    // `source` in a box: one kept earlier for the same source, or a new
    // one, kept for later.
    SharedBox<std::string> shared(std::string&& source);

  private:
    using Set = std::array<std::optional<SharedBox<std::string>>, kWays>;
    std::vector<Set> sets_;  // made at the first shared source
};

}  // namespace vt
