/*
 * Checks how the words of a table's rows are joined, as a sentence and as alternatives split by
 * bars.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>

#include "base/choice_list.hpp"

namespace vt {
namespace {

struct Row {
    int value;
    std::string_view word;
};

TEST(ChoiceList, SentenceAndAlternativesFollowTheRows) {
    constexpr std::array<Row, 3> kRows{{{0, "auto"}, {1, "on"}, {2, "off"}}};
    EXPECT_EQ(choice_sentence(kRows, &Row::word), "auto, on, or off");
    EXPECT_EQ(choice_alternatives(kRows, &Row::word), "auto|on|off");
    // A single word gets neither comma, "or" nor bar; std::identity serves where the element is
    // itself the word.
    constexpr std::array<std::string_view, 1> kOne{"none"};
    EXPECT_EQ(choice_sentence(kOne, std::identity{}), "none");
    EXPECT_EQ(choice_alternatives(kOne, std::identity{}), "none");
}

}  // namespace
}  // namespace vt
