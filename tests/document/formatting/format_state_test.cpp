/*
 * Checks how apply_format_code folds decoded codes, in order, into a FormatState. The helper after
 * starts from the default state and applies a list of kinds, so each test compares the fields left
 * at the end with the last code that set them or with the defaults.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/formatting/format_state.hpp"

namespace vt {
namespace {

namespace fk = format_kind;

// The list is taken by value so that its kinds can be moved into the codes. The raw bytes stay
// empty, so the state has to come from the kind alone.
FormatState after(std::vector<FormatKind> kinds) {
    FormatState state;
    for (auto& kind : kinds) apply_format_code(state, FormatCode{{}, std::move(kind)});
    return state;
}

// Other tests lean on these values: a code that sets a field to its default could not be told from
// one that does nothing.
TEST(FormatStateTest, Defaults) {
    const FormatState s;
    EXPECT_EQ(s.paper_name, "Letter");
    EXPECT_EQ(s.paper_width, 10200);
    EXPECT_EQ(s.paper_height, 13200);
    EXPECT_EQ(s.left_margin, 1200);
    EXPECT_EQ(s.right_margin, 1200);
    EXPECT_EQ(s.top_margin, 1200);
    EXPECT_EQ(s.bottom_margin, 1200);
    EXPECT_EQ(s.line_spacing, 256);
    EXPECT_EQ(s.justification, JustificationValue::Full);
    EXPECT_EQ(s.page_number_position, PageNumberPlace::None);
    EXPECT_FALSE(s.line_height || s.font || s.base || s.columns_on);
    EXPECT_TRUE(s.tabs.empty() && s.columns.empty());
}

TEST(FormatStateTest, CodesChangeTheirFields) {
    const fk::Font font{"Courier", 600, 3, 0x40, 0, 1, 0x21};
    // Two column definitions are applied, and the second replaces the first outright: three pairs
    // go in, then two, and two remain. A paper size without a name clears the default "Letter"
    // instead of keeping it. Of the leading pair, -5 and 30, the state's leading is the second.
    FormatState s = after({
        fk::LineHeight{300},
        fk::LeftRightMargins{1500, 900},
        fk::TopBottomMargins{600, 700},
        fk::LineSpacing{512},
        fk::TabSet{{{TabType::from_nibble(1), 2400}}, 100},
        fk::PaperSize{std::nullopt, PaperOrientation::from_byte(1), 8000, 9000},
        fk::PageNumberPosition{PageNumberPlace::from_byte(12), 400},
        font,
        fk::Leading{-5, 30},
        fk::ColumnDefinition{false, {{1, 2}, {3, 4}, {5, 6}}},
        fk::ColumnDefinition{true, {{7, 8}, {9, 10}}},
        fk::Columns{true},
        fk::Justification{JustificationValue::from_byte(7)},
    });
    EXPECT_EQ(s.line_height, 300);
    EXPECT_EQ(s.left_margin, 1500);
    EXPECT_EQ(s.right_margin, 900);
    EXPECT_EQ(s.top_margin, 600);
    EXPECT_EQ(s.bottom_margin, 700);
    EXPECT_EQ(s.line_spacing, 512);
    EXPECT_EQ(s.tabs, (std::vector<TabStop>{{TabType::from_nibble(1), 2400}}));
    EXPECT_EQ(s.base, 100);
    EXPECT_EQ(s.paper_name, std::nullopt);
    EXPECT_EQ(s.orientation.byte(), 1);
    EXPECT_EQ(s.paper_width, 8000);
    EXPECT_EQ(s.paper_height, 9000);
    EXPECT_EQ(s.page_number_position.byte(), 12);
    EXPECT_EQ(s.page_number_height, 400);
    EXPECT_EQ(s.font, font);
    EXPECT_EQ(s.leading, 30);
    EXPECT_EQ(s.columns, (std::vector<ColumnEdges>{{7, 8}, {9, 10}}));
    EXPECT_TRUE(s.columns_on);
    // Byte 7 has no named justification, so the kind reads as Unknown while the byte itself is
    // preserved.
    EXPECT_EQ(s.justification.kind(), JustificationValue::Unknown);
    EXPECT_EQ(s.justification.byte(), 7);
}

TEST(FormatStateTest, LaterCodesUndoEarlierOnes) {
    // A line height of 0 is stored as no height at all, which is also the default.
    EXPECT_EQ(after({fk::LineHeight{300}, fk::LineHeight{0}}).line_height, std::nullopt);
    EXPECT_EQ(after({fk::RightJustification{true}}).justification, JustificationValue::Right);
    EXPECT_EQ(after({fk::RightJustification{false}}).justification, JustificationValue::Left);
    // Both kinds of justification code write the same field, so the later one decides: Left first,
    // then byte 1, which is Full.
    EXPECT_EQ(after({fk::RightJustification{false}, fk::Justification{JustificationValue::from_byte(1)}}).justification,
              JustificationValue::Full);
    // An empty tab set is a real setting that removes the earlier stops, not a code to be skipped.
    EXPECT_TRUE(after({fk::TabSet{{{TabType{}, 5}}, 1}, fk::TabSet{}}).tabs.empty());
    EXPECT_FALSE(after({fk::Columns{true}, fk::Columns{false}}).columns_on);
}

TEST(FormatStateTest, CodesThatLeaveTheStateAlone) {
    const std::vector<FormatKind> kinds = {
        fk::WidowOrphan{true}, fk::TableDefinition{{100}},    fk::TableRow{}, fk::TableCell{}, fk::TableOff{},
        fk::EndIndent{},       fk::UnderlineMode{true, true}, fk::TabAlign{}, fk::Indent{},    fk::EndAlign{true},
    };
    // The whole state is compared with a fresh one, so a change to any field that equality covers
    // is noticed.
    for (const auto& kind : kinds) EXPECT_EQ(after({kind}), FormatState{}) << kind.index();
}

}  // namespace
}  // namespace vt
