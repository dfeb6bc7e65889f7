/*
 * Checks message tables whose rows pair an enum value with a text holding named fields. The order
 * of the rows is checked at compile time, the filling of the fields at run time.
 */
#include <gtest/gtest.h>

#include "base/error_text.hpp"

namespace vt {
namespace {

enum class ShapeKind { Plain, Counted, Hex };

constexpr std::array<ErrorText<ShapeKind>, 3> kShapeTexts{{
    {ShapeKind::Plain, "nothing to fill in"},
    {ShapeKind::Counted, "{count} of {limit} used"},
    {ShapeKind::Hex, "found {found:02x}"},
}};
static_assert(error_texts_in_order(kShapeTexts));

constexpr std::array<ErrorText<ShapeKind>, 2> kSwapped{{
    {ShapeKind::Counted, "{count}"},
    {ShapeKind::Plain, "plain"},
}};
static_assert(!error_texts_in_order(kSwapped));

// Passes every argument for every kind; fmt ignores named arguments that a text doesn't use.
std::string shape_message(ShapeKind kind) {
    const std::array<std::uint8_t, 3> found = {0xff, 0x0a, 0x57};
    // The 02x applies to each joined byte, so 0x0a shows as "0a".
    return format_error_text(kShapeTexts, kind, fmt::arg("count", 3), fmt::arg("limit", 8),
                             fmt::arg("found", fmt::join(found, " ")));
}

TEST(ErrorText, FillsTheFieldsEachTextNames) {
    EXPECT_EQ(shape_message(ShapeKind::Plain), "nothing to fill in");
    EXPECT_EQ(shape_message(ShapeKind::Counted), "3 of 8 used");
    EXPECT_EQ(shape_message(ShapeKind::Hex), "found ff 0a 57");
}

TEST(ErrorText, AKindPastTheTableHasNoText) {
    // The table has rows 0 to 2, so 3 is the first value past it.
    EXPECT_EQ(error_text(kShapeTexts, static_cast<ShapeKind>(3)), "");
    EXPECT_EQ(error_text(kShapeTexts, ShapeKind::Counted), "{count} of {limit} used");
}

}  // namespace
}  // namespace vt
