// The equation sources a Markdown reader keeps to share: whatever it
// shares, every box it gives holds the source it was asked for.
#include "export/markdown/recent_equations.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

TEST(RecentEquations, SharesASourceSeenLately) {
    const std::string long_source(RecentEquations::kLongestShared + 1, 'x');
    std::vector<std::string> many;  // many more sources than the table holds
    for (std::size_t i = 0; i < 8 * RecentEquations::kSets * RecentEquations::kWays; ++i) {
        many.push_back("x_" + std::to_string(i));
    }
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        // For each source, the index of the first one whose box it shares
        // (-1: none, a box of its own).
        std::vector<int> shares;
    };
    const std::vector<Case> cases{
        {"the same source again", {"a", "a", "a"}, {-1, 0, 0}},
        {"different sources", {"a", "b", "a", "b"}, {-1, -1, 0, 1}},
        {"sources differing in white space", {"a+b", "a + b", "a+b"}, {-1, -1, 0}},
        {"a source with diagnostics", {"x over", "x over"}, {-1, 0}},
        {"retained LaTeX", {encode_latexhex("\\weird{x}"), encode_latexhex("\\weird{x}")}, {-1, 0}},
        {"an empty source", {"", ""}, {-1, 0}},
        {"a long source is kept each time", {long_source, long_source}, {-1, -1}},
        {"a source pushed out by many others is kept again",
         [&] {
             std::vector<std::string> sources{"kept"};
             sources.insert(sources.end(), many.begin(), many.end());
             sources.push_back("kept");
             return sources;
         }(),
         std::vector<int>(many.size() + 2, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentEquations recent;
        std::vector<SharedBox<std::string>> boxes;
        std::map<std::string, std::vector<std::size_t>> earlier;
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            boxes.push_back(recent.shared(std::string(c.sources[i])));
            EXPECT_EQ(*boxes[i], c.sources[i]) << i;
            // Only boxes of the same source may share.
            const auto first = [&](std::size_t k) { return c.shares[k] < 0 ? k : std::size_t(c.shares[k]); };
            for (const std::size_t j : earlier[c.sources[i]]) {
                EXPECT_EQ(boxes[i].shares_with(boxes[j]), first(i) == first(j)) << i << " with " << j;
            }
            earlier[c.sources[i]].push_back(i);
        }
    }
}

TEST(RecentEquations, ASourceEditedThroughAnElementLeavesTheTableAlone) {
    RecentEquations recent;
    SharedBox<std::string> first = recent.shared("a");
    first.edit() = "b";
    const SharedBox<std::string> again = recent.shared("a");
    EXPECT_EQ(*again, "a");
    EXPECT_EQ(*first, "b");
}

}  // namespace
}  // namespace vt
