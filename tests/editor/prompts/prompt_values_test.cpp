/*
 * Checks how typed text becomes whole numbers, ranged numbers, measurements and tab positions,
 * using tables of texts and expected results. Ranged numbers, measurements and tab positions are
 * compared through one helper that turns a value or an error into text, so a row can state either
 * and also fixes the message. Measurements come out in units of 1/1200 inch with a largest value
 * of 65535, which is where the limit of 54.6125 inches comes from.
 */
#include "editor/prompts/prompt_values.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

// What a parse gives, as one text: the value or "error: " and the message.
template <class T>
std::string outcome(const std::expected<T, std::string>& result) {
    // The error is handled first, so the branches below may read the value. They are chosen at
    // compile time, and code that does not suit T is left out.
    if (!result) return "error: " + result.error();
    if constexpr (std::is_same_v<T, std::vector<std::uint16_t>>) {
        std::string text;
        // Joins the positions with single spaces: 1200 and 2400 give "1200 2400".
        for (std::uint16_t v : *result) text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    } else if constexpr (std::is_same_v<T, double>) {
        // std::to_string would give 1.500000 for 1.5; the shortest form lets the table show the
        // plain number.
        return shortest_decimal(*result);
    } else {
        return std::to_string(*result);
    }
}

// Each text is read at two widths, so the same row shows where a byte ends and a word goes on: 256
// fits only the word, 65536 neither. Blanks around the number, one plus sign and leading zeros are
// accepted. A minus sign is refused even before 0.
TEST(PromptValues, WholeNumbers) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> byte;
        std::optional<std::uint32_t> word;
    };
    const Case kCases[] = {
        {"3", 3, 3},
        {" +3\t", 3, 3},
        {"0", 0, 0},
        {"255", 255, 255},
        {"256", std::nullopt, 256},
        {"65535", std::nullopt, 65535},
        {"65536", std::nullopt, std::nullopt},
        {"007", 7, 7},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"-0", std::nullopt, std::nullopt},
        {"++3", std::nullopt, std::nullopt},
        {"3.0", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"\xef\xbc\x93", std::nullopt, std::nullopt},  // a full-width digit
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto byte = parse_whole_number<std::uint8_t>(c.text);
        const auto word = parse_whole_number<std::uint16_t>(c.text);
        // Both results are widened to the table's type, with a failed parse becoming an empty
        // optional.
        EXPECT_EQ(byte ? std::optional<std::uint32_t>(*byte) : std::nullopt, c.byte);
        EXPECT_EQ(word ? std::optional<std::uint32_t>(*word) : std::nullopt, c.word);
    }
}

// Two errors are kept apart: a text that is no number, and a number outside the range. Infinity,
// NaN and 1e400, which is too large for a double, count as the second kind. Negative zero equals
// the minimum 0, so it passes and keeps its sign.
TEST(PromptValues, NumbersWithinARange) {
    struct Case {
        std::string_view text;
        double minimum;
        double maximum;
        std::string_view expected;
    };
    const Case kCases[] = {
        {"1.5", 0.1, 20, "1.5"},
        {" +2 ", 0.1, 20, "2"},
        {".5", 0, 1, "0.5"},
        {"5.", 0, 10, "5"},
        {"1e1", 0, 20, "10"},
        {"2E-1", 0, 1, "0.2"},
        {"-0", 0, 1, "-0"},
        {"25", 0.1, 20, "error: Use a value from 0.1 to 20"},
        {"0.05", 0.1, 20, "error: Use a value from 0.1 to 20"},
        {"-1", 0, 54.6125, "error: Use a value from 0 to 54.6125"},
        {"inf", 1, 500, "error: Use a value from 1 to 500"},
        {"+Infinity", 1, 500, "error: Use a value from 1 to 500"},
        {"-INF", 1, 500, "error: Use a value from 1 to 500"},
        {"NaN", 1, 500, "error: Use a value from 1 to 500"},
        {"1e400", 1, 500, "error: Use a value from 1 to 500"},
        {"nan(1)", 1, 500, "error: Enter a number"},
        {"", 1, 500, "error: Enter a number"},
        {"abc", 1, 500, "error: Enter a number"},
        {"+", 1, 500, "error: Enter a number"},
        {"+-1", 0, 500, "error: Enter a number"},
        {"++1", 0, 500, "error: Enter a number"},
        {"0x10", 0, 500, "error: Enter a number"},
        {"1,5", 0, 500, "error: Enter a number"},
        {"1e", 0, 500, "error: Enter a number"},
        {".", 0, 500, "error: Enter a number"},
        {"1 2", 0, 500, "error: Enter a number"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcome(parse_number_prompt(c.text, c.minimum, c.maximum)), c.expected);
    }
}

TEST(PromptValues, Measurements) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The range is checked before rounding: 54.6126 inches would be 65535.12 units and round to
    // the allowed 65535, yet it is refused.
    const Case kCases[] = {
        {"1", "1200"},
        {"1in", "1200"},
        {"1\"", "1200"},
        {"1inin", "1200"},
        {"1\"\"", "1200"},
        {"1\"in", "1200"},  // every "in" goes first, then the inch marks
        {"1.5IN", "1800"},
        {" 1.5\" ", "1800"},
        {"2.54cm", "1200"},
        {"2.54 CM", "1200"},
        {"1 cm", "472"},
        {"72pt", "1200"},
        {"72PT", "1200"},
        {"0", "0"},
        {"+0.5", "600"},
        {"0.00041666", "0"},   // 0.49999 units
        {"0.000416667", "1"},  // 0.5000004 units, a half goes up
        {"3pt", "50"},         // 49.99999... rounds to 50
        {"54.6125", "65535"},
        {"54.6126", "error: Use a value from 0 to 54.6125"},
        {"-1", "error: Use a value from 0 to 54.6125"},
        {"139cm", "error: Use a value from 0 to 138.71574999999999"},
        {"3932.2pt", "error: Use a value from 0 to 3932.1"},
        {"1in\"", "error: Enter a number"},  // so "in" before an inch mark stays
        {"m", "error: Enter a number"},
        {"cm", "error: Enter a number"},
        {"in", "error: Enter a number"},
        {"", "error: Enter a number"},
        {"abc", "error: Enter a number"},
        {"1mm", "error: Enter a number"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcome(parse_measurement(c.text)), c.expected);
    }
}

// Each piece carries its own unit, so "3in" says nothing about the pieces before it. An empty
// piece is an error, also at either end. Pieces are read from left to right and the first bad one
// decides the message, as the last two rows show with the same pieces swapped.
TEST(PromptValues, TabPositionsAndTheirOrder) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case kCases[] = {
        {"1, 2,3in", "1200 2400 3600"},
        {"1", "1200"},
        {"2.54cm,72pt", "1200 1200"},
        {"1,,2", "error: Enter a number"},
        {"1,", "error: Enter a number"},
        {",1", "error: Enter a number"},
        {"", "error: Enter a number"},
        {"1,x,-1", "error: Enter a number"},
        {"1,-1,x", "error: Use a value from 0 to 54.6125"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcome(parse_tab_positions(c.text)), c.expected);
    }
    // Order is a separate check, because the parser accepts equal stops such as "2.54cm,72pt".
    // Equal neighbours count as unordered, and an empty list is in order.
    EXPECT_TRUE(tab_stops_unordered({1200, 1200}));
    EXPECT_TRUE(tab_stops_unordered({1200, 2400, 2000}));
    EXPECT_FALSE(tab_stops_unordered({1200, 2400}));
    EXPECT_FALSE(tab_stops_unordered({}));
}

}  // namespace
}  // namespace vt
