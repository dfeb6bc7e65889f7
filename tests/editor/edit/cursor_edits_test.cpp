/*
 * Tests the functions that find positions around the cursor and the edits made there. The searches
 * take an element store and an index and return an index, so the expected numbers count elements:
 * a code such as [HRt] is one, and so is an accented letter. Other tests cover the tab code, empty
 * subdocuments, equations and the table and format state, the last checked against format_state_at
 * as the reference.
 */
#include "editor/edit/cursor_edits.hpp"

#include <gtest/gtest.h>

#include "document/model/format_state_at.hpp"
#include "editor/caches/format_at.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"

namespace vt {
namespace {

using test::fixture_document;

// The result is the index of the element that ends the unit, not the position after it: from 7,
// inside Two, the sentence search finds the full stop at 3 going back and the exclamation mark at
// 8 going forward. With no such element the result is empty, even where text remains.
TEST(CursorEdits, UnitBoundaries) {
    const Document document = fixture_document("One. Two! Three[SRt]four[HRt]five[HPg]six[SPg]");
    const ElementStore& e = document.elements;
    EXPECT_EQ(unit_start_before(e, 7, MoveUnit::Sentence), 3u);
    EXPECT_EQ(unit_end_from(e, 7, MoveUnit::Sentence), 8u);
    EXPECT_EQ(unit_end_from(e, 10, MoveUnit::Paragraph), 20u);
    EXPECT_EQ(unit_start_before(e, 21, MoveUnit::Paragraph), 20u);
    EXPECT_EQ(unit_end_from(e, 0, MoveUnit::Page), 25u);
    EXPECT_FALSE(unit_start_before(e, 0, MoveUnit::Sentence));
    EXPECT_FALSE(unit_end_from(fixture_document("no end").elements, 0, MoveUnit::Paragraph));
}

// Soft returns and soft pages stand where another program wrapped a line or
// broke a page: spaces the units pass over. Kept codes that act as hard
// returns end sentences and paragraphs, not pages.
TEST(CursorEdits, UnitsPassOverSoftBreaks) {
    // Indexes to check the cases by: the soft return is 9, the hard return 14, the soft page 19,
    // the hard page 23, [HRt-SPg] 25 and the dormant return 27. A backward search leaves out the
    // element at its own index: from 27 it answers 25, and from the hard page at 23 it finds no
    // page boundary.
    const Document document = fixture_document("One Three[SRt]four[HRt]five[SPg]six[HPg]a[HRt-SPg]b[Dormant HRt]c");
    const ElementStore& e = document.elements;
    struct Case {
        const char* what;
        std::size_t index;
        MoveUnit unit;
        bool forward;
        std::optional<std::size_t> boundary;
    };
    const Case cases[] = {
        {"sentence over a soft return", 5, MoveUnit::Sentence, true, 14u},
        {"sentence back over a soft return", 12, MoveUnit::Sentence, false, std::nullopt},
        {"sentence over a soft page", 15, MoveUnit::Sentence, true, 23u},
        {"sentence back over a soft page", 22, MoveUnit::Sentence, false, 14u},
        {"page over a soft page", 0, MoveUnit::Page, true, 23u},
        {"page back over a soft page", 23, MoveUnit::Page, false, std::nullopt},
        {"page over kept returns", 24, MoveUnit::Page, true, std::nullopt},
        {"sentence at a kept hard return", 24, MoveUnit::Sentence, true, 25u},
        {"paragraph at a dormant hard return", 26, MoveUnit::Paragraph, true, 27u},
        {"paragraph back to a kept hard return", 27, MoveUnit::Paragraph, false, 25u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.forward ? unit_end_from(e, c.index, c.unit) : unit_start_before(e, c.index, c.unit), c.boundary);
    }
}

TEST(CursorEdits, WordBoundaries) {
    const Document document = fixture_document("foo_bar baz[Bold On] qux2\xc3\xa9 [HRt]  ");
    const ElementStore& e = document.elements;
    EXPECT_EQ(word_boundary(e, 2, true), 8u);  // from inside foo_bar to b of baz
    EXPECT_EQ(word_boundary(e, 8, false), 0u);
    EXPECT_EQ(word_boundary(e, 8, true), 13u);  // past the bold code and the blank
    // With no word left, the forward search passes the blanks and the hard return and stops at the
    // end, 22. Going back from 0 likewise stays at 0 instead of giving an empty result.
    EXPECT_EQ(word_boundary(e, 18, true), e.size());
    EXPECT_EQ(word_boundary(e, 16, false), 13u);  // "qux2é" is one word
    EXPECT_EQ(word_boundary(e, 0, false), 0u);
}

TEST(CursorEdits, TabCodeAndTabStops) {
    Document document = fixture_document("ab");
    insert_tab_code(document, 1);
    const Element& tab = document.elements[1];
    // The nine bytes open and close with the same code byte, and the element holds them twice: as
    // its source bytes and as the raw bytes of its format code. Both must agree.
    const Bytes expected = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    EXPECT_EQ(Bytes(tab.source_bytes.view().begin(), tab.source_bytes.view().end()), expected);
    EXPECT_EQ(std::get<element_kind::Format>(tab.kind).code->raw, expected);
    EXPECT_TRUE(document.modified);
    // The stops are out of order on purpose: the answer is the smallest one strictly beyond the
    // position. From 0 that is 1800, though 3000 comes first in the list, and from 1800 it is
    // 2400, not 1800 again.
    const std::vector<TabStop> stops = {{{}, 3000}, {{}, 1800}, {{}, 2400}};
    EXPECT_EQ(next_tab_stop(stops, 1800), 2400);
    EXPECT_EQ(next_tab_stop(stops, 0), 1800);
    EXPECT_FALSE(next_tab_stop(stops, 3000));
}

TEST(CursorEdits, EmptyFunctionBuffers) {
    struct Case {
        SubdocumentKind kind;
        std::uint8_t first;
        std::uint8_t second;
        std::size_t length;
    };
    const Case cases[] = {{SubdocumentKind::HeaderA, 0xD5, 0, 22},
                          {SubdocumentKind::FooterB, 0xD5, 3, 22},
                          {SubdocumentKind::Footnote, 0xD6, 0, 19},
                          {SubdocumentKind::Endnote, 0xD6, 1, 11}};
    for (const Case& c : cases) {
        const Subdocument sub = empty_function_buffer(c.kind, 2, 7);
        // Asserted, since the next lines read the first two bytes.
        ASSERT_EQ(sub.leading_bytes.size(), c.length);
        EXPECT_EQ(sub.leading_bytes[0], c.first);
        EXPECT_EQ(sub.leading_bytes[1], c.second);
        EXPECT_EQ(sub.occurrence, 2);
        EXPECT_EQ(sub.note_number, 7);
        EXPECT_TRUE(sub.document.elements.empty());
    }
}

TEST(CursorEdits, EquationAtTheCursorAndStoringIt) {
    test::EditorRun run("a[Equation: x^2][|]b");
    auto found = equation_source_at_cursor(run.state());
    ASSERT_TRUE(found);
    // The equation found is the element just before the cursor, which stands at 2.
    EXPECT_EQ(found->first, 1u);
    EXPECT_EQ(found->second, "x^2");
    run.state().cursor = 0;
    EXPECT_FALSE(equation_source_at_cursor(run.state()));

    Document document = fixture_document("a[Equation: x^2]");
    EXPECT_EQ(replace_box_element(document, 5, "y"), BoxReplaceOutcome::NoElement);
    EXPECT_EQ(replace_box_element(document, 0, "y"), BoxReplaceOutcome::NotEquation);
    // Storing the text already there reports Stored but leaves the document unmodified, so this
    // check has to come before the one that really changes it.
    EXPECT_EQ(replace_box_element(document, 1, "x^2"), BoxReplaceOutcome::Stored);
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(replace_box_element(document, 1, "y^3"), BoxReplaceOutcome::Stored);
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(*std::get<element_kind::Equation>(document.elements[1].kind).source, "y^3");
}

TEST(CursorEdits, InTableAndFormatFromTheLayout) {
    test::EditorRun run("[Tbl Def 1200 1200][Row][Cell 0]a[Cell 1]b[Table Off]c[Just: Center]d");
    EditorState& state = run.state();
    // Position 0 is still ahead of the table definition and so outside; 1 and 4 lie after it, and
    // 7 follows [Table Off].
    const std::pair<std::size_t, bool> places[] = {{0, false}, {1, true}, {4, true}, {7, false}, {9, false}};
    for (const auto& [cursor, inside] : places) {
        state.cursor = cursor;
        EXPECT_EQ(cursor_in_table(state), inside) << cursor;
    }
    const Document& document = state.document.document;
    // Runs through the size itself, so that the position after the last element is compared too:
    // 11 positions for 10 elements.
    for (std::size_t i = 0; i <= document.elements.size(); ++i) {
        EXPECT_EQ(format_state_before(state, i), format_state_at(document, i)) << i;
    }
}

}  // namespace
}  // namespace vt
