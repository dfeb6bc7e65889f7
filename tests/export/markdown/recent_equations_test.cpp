// The previews a Markdown reader keeps to share: whatever it shares, every
// preview it gives is the one equation_from_source builds for the source.
#include "export/markdown/recent_equations.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

TEST(RecentEquations, SharesThePreviewOfASourceSeenLately) {
    const std::string long_source(RecentEquations::kLongestShared + 1, 'x');
    std::vector<std::string> many;  // many more sources than the table holds
    for (std::size_t i = 0; i < 8 * RecentEquations::kSets * RecentEquations::kWays; ++i) {
        many.push_back("x_" + std::to_string(i));
    }
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        // For each source, the index of the first one whose preview it
        // shares (-1: none, a preview of its own).
        std::vector<int> shares;
    };
    const std::vector<Case> cases{
        {"the same source again", {"a", "a", "a"}, {-1, 0, 0}},
        {"different sources", {"a", "b", "a", "b"}, {-1, -1, 0, 1}},
        {"sources differing in white space", {"a+b", "a + b", "a+b"}, {-1, -1, 0}},
        {"a source with diagnostics", {"x over", "x over"}, {-1, 0}},
        {"retained LaTeX", {encode_latexhex("\\weird{x}"), encode_latexhex("\\weird{x}")}, {-1, 0}},
        {"an empty source", {"", ""}, {-1, 0}},
        {"a long source is built each time", {long_source, long_source}, {-1, -1}},
        {"a source pushed out by many others is built again",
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
        std::vector<SharedBox<EquationPreview>> previews;
        std::map<std::string, std::vector<std::size_t>> earlier;
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            previews.push_back(recent.preview(std::string(c.sources[i])));
            EXPECT_EQ(*previews[i], equation_from_source(c.sources[i])) << i;
            // Previews of different sources differ: only those of the same
            // source may share.
            const auto first = [&](std::size_t k) { return c.shares[k] < 0 ? k : std::size_t(c.shares[k]); };
            for (const std::size_t j : earlier[c.sources[i]]) {
                EXPECT_EQ(previews[i].shares_with(previews[j]), first(i) == first(j)) << i << " with " << j;
            }
            earlier[c.sources[i]].push_back(i);
        }
    }
}

TEST(RecentEquations, APreviewEditedThroughAnElementLeavesTheTableAlone) {
    RecentEquations recent;
    SharedBox<EquationPreview> first = recent.preview("a");
    first.edit() = equation_from_source("b");
    const SharedBox<EquationPreview> again = recent.preview("a");
    EXPECT_EQ(again->source, "a");
    EXPECT_EQ(*again, equation_from_source("a"));
    EXPECT_EQ(first->source, "b");
}

}  // namespace
}  // namespace vt
