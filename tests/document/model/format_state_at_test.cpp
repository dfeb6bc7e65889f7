/*
 * Checks how format_state_at works out the formatting in force at an index: it starts from the
 * defaults, applies the document's initial codes and then the codes in the element list before
 * that index. Where several codes set the same value, the last one decides.
 */
#include <gtest/gtest.h>

#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/model/format_state_at.hpp"

namespace vt {
namespace {

FormatCode margins(std::uint16_t left, std::uint16_t right) {
    return *format_function_code(format_kind::LeftRightMargins{left, right});
}

TEST(FormatStateAt, DefaultsInitialCodesAndTopLevelCodesBeforeTheIndex) {
    Document d;
    const FormatState defaults = format_state_at(d, 0);
    EXPECT_EQ(defaults, FormatState{});
    EXPECT_EQ(defaults.left_margin, 1200);
    EXPECT_EQ(defaults.paper_width, 10200);
    EXPECT_EQ(defaults.paper_height, 13200);
    EXPECT_EQ(defaults.paper_name, "Letter");
    EXPECT_EQ(defaults.line_spacing, 256);
    EXPECT_EQ(defaults.justification, JustificationValue::Full);

    d.initial_codes.push_back(margins(100, 200));
    insert_text(d, 0, "ab");
    insert_element(d, 1, format_kind_of(margins(300, 400)));  // a [code] b
    insert_element(d, 3, format_kind_of(margins(500, 600)));  // a [code] b [code]
    // A code inside a footnote does not count.
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    insert_element(note.document, 0, format_kind_of(margins(700, 800)));
    // The note lands at index 4, so the state at 5 has passed it and must still give 500, not the
    // 700 inside.
    insert_subdocument(d, 4, std::move(note));

    EXPECT_EQ(format_state_at(d, 0).left_margin, 100);
    EXPECT_EQ(format_state_at(d, 1).left_margin, 100);  // not the code at the index itself
    EXPECT_EQ(format_state_at(d, 2).left_margin, 300);
    EXPECT_EQ(format_state_at(d, 4).right_margin, 600);
    EXPECT_EQ(format_state_at(d, 5).left_margin, 500);
    // An index past the end reads like the end of the list.
    EXPECT_EQ(format_state_at(d, 1000).left_margin, 500);
}

TEST(FormatStateAt, RightJustificationMapsToRightOrLeft) {
    auto right = [](bool on) {
        FormatCode c;
        c.kind = format_kind::RightJustification{on};
        return c;
    };
    Document d;
    insert_element(d, 0, format_kind_of(right(true)));
    insert_element(d, 1, format_kind_of(right(false)));
    // Only the first code lies before index 1. At 2 the second one has replaced it, giving Left
    // and not the default Full.
    EXPECT_EQ(format_state_at(d, 1).justification, JustificationValue::Right);
    EXPECT_EQ(format_state_at(d, 2).justification, JustificationValue::Left);
}

}  // namespace
}  // namespace vt
