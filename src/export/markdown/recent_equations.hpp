// The previews of the equations a reader built last, by their sources, so
// that an equation written again shares the preview built the first time
// instead of building and holding another copy of it. A file of many short
// equations mostly repeats a few ("$x$", "$n$"): each then costs a count
// rather than a tree.
//
// The table is bounded: sets of a few previews each, a source's set found by
// its hash, the least recently used preview of a full set giving way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/shared_box.hpp"
#include "media/equation/equation_preview.hpp"

namespace vt {

class RecentEquations {
  public:
    static constexpr std::size_t kSets = 256;
    static constexpr std::size_t kWays = 4;
    // Longer sources are built each time: they are seldom written twice, and
    // their previews are few for the bytes they take.
    static constexpr std::size_t kLongestShared = 256;

    // The preview of `source`: one built earlier for the same source, or a
    // new one (equation_from_source), kept for later.
    SharedBox<EquationPreview> preview(std::string&& source);

  private:
    using Set = std::array<std::optional<SharedBox<EquationPreview>>, kWays>;
    std::vector<Set> sets_;  // made at the first shared source
};

}  // namespace vt
