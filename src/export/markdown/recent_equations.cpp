#include "export/markdown/recent_equations.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace vt {

SharedBox<std::string> RecentEquations::shared(std::string&& source) {
    if (source.size() > kLongestShared) return SharedBox<std::string>(std::move(source));
    if (sets_.empty()) sets_.resize(kSets);
    Set& set = sets_[std::hash<std::string_view>{}(source) % kSets];
    const auto found = std::find_if(set.begin(), set.end(), [&](const auto& way) { return way && **way == source; });
    // The one used now moves to the front, the others one way back; a new
    // one pushes the last out.
    const auto last = found == set.end() ? set.end() - 1 : found;
    if (found == set.end()) *last = SharedBox<std::string>(std::move(source));
    std::rotate(set.begin(), last, last + 1);
    return *set.front();
}

}  // namespace vt
