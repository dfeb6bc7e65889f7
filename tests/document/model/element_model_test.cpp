/*
 * Exercises the in-memory document: elements that may keep the file bytes they were decoded from,
 * and the edits that must drop those bytes once they no longer describe the text. A run is a group
 * of neighbouring characters decoded from one record and tied by a shared id, so an edit inside it
 * has to strip bytes and id from the whole group. The helpers build such a document by hand, and
 * the tests then edit it through the insert, remove and detach functions and count what is left of
 * the run. Further tests cover equality, copying, attribute numbers and text conversion.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"
#include "document/model/text_attribute.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {
namespace {

// Takes the group last and optional, so that a lone character gets no run id while id 0 stays
// usable as a real one.
Element decoded_char(char32_t c, SourceBytes bytes, std::optional<std::uint32_t> group = std::nullopt) {
    Element e(char_kind(c), std::move(bytes));
    e.run_group = group;
    return e;
}

// A document of: x, a run (id 7) of five members, y. The run's first member
// holds the whole record, the others an empty byte list.
Document document_with_run() {
    // Pushing straight onto the element list leaves the modified flag false, which later tests
    // rely on to see whether an edit set it. The result has seven elements: x at 0, the run at 1
    // to 5, y at 6.
    Document d;
    d.elements.push_back(decoded_char(U'x', SourceBytes{'x'}));
    const Bytes record(30, 0xE1);
    d.elements.push_back(decoded_char(U'a', SourceBytes(record), 7));
    // The empty list still counts as present, so has_value() holds for these four members. That is
    // how a run member differs from a character that keeps nothing.
    for (char32_t c : {U'b', U'c', U'd', U'e'}) d.elements.push_back(decoded_char(c, SourceBytes::empty(), 7));
    d.elements.push_back(decoded_char(U'y', SourceBytes{'y'}));
    return d;
}

// Counts the elements still tied to the group: 5 means the run of document_with_run is whole, 0
// that it is dissolved. It also fails the test if a member still has its id but has lost its
// bytes, since the two must go together.
std::size_t members_kept(const Document& d, std::uint32_t group) {
    std::size_t n = 0;
    for (const Element& e : d.elements) {
        // An optional without a value equals no number, so elements outside a run are skipped even
        // when the group asked for is 0.
        if (e.run_group == group) {
            EXPECT_TRUE(e.source_bytes.has_value());
            ++n;
        }
    }
    return n;
}

// An EXPECT_FALSE on this proves both parts are gone, where testing just one would let a
// half-dissolved element pass.
bool has_bytes_or_group(const Element& e) { return e.source_bytes.has_value() || e.run_group.has_value(); }

TEST(SourceBytes, AbsentAndEmptyDifferAndSurviveCopies) {
    const SourceBytes absent;
    const SourceBytes empty = SourceBytes::empty();
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_NE(absent, empty);

    const Bytes long_bytes(300, 0x5A);
    // The lengths run from absent and zero through 4 and 15 to 300 bytes. Since the object itself
    // is 16 bytes, the 300 must live outside it, so copying and moving have to handle that storage
    // as well.
    for (const SourceBytes& original :
         {absent, empty, SourceBytes{0xC0, 0x41, 0x01, 0xC0}, SourceBytes(Bytes(15, 1)), SourceBytes(long_bytes)}) {
        SourceBytes copy = original;
        EXPECT_EQ(copy, original);
        EXPECT_EQ(copy.has_value(), original.has_value());
        SourceBytes moved = std::move(copy);
        // Compared with the original and not with copy, because copy has just been moved from.
        EXPECT_EQ(moved, original);
        SourceBytes assigned;
        assigned = moved;
        EXPECT_EQ(assigned, original);
        // Elements keep the distinction through copies too.
        Document d;
        d.elements.emplace_back(char_kind(U'a'), original);
        const Document copied = d;
        EXPECT_EQ(copied.elements[0].source_bytes.has_value(), original.has_value());
        EXPECT_EQ(copied, d);
    }
    EXPECT_EQ(SourceBytes(long_bytes), ByteView(long_bytes));
    // Same length but different content must differ, and so must the same repeated byte at lengths
    // 15 and 16. Equality therefore has to look at both length and content.
    EXPECT_NE(SourceBytes(long_bytes), SourceBytes(Bytes(300, 0x5B)));
    EXPECT_NE(SourceBytes(Bytes(15, 1)), SourceBytes(Bytes(16, 1)));
}

// A document holds one element for each character it hands out, so size matters. A new field that
// takes Element past 48 bytes, or changes SourceBytes from 16, fails here.
TEST(Element, StaysSmall) {
    EXPECT_LE(sizeof(Element), 48u);
    EXPECT_EQ(sizeof(SourceBytes), 16u);
}

TEST(Element, EqualityComparesKeptBytesGroupAndOrigin) {
    const Element plain(char_kind(U'a'));
    EXPECT_EQ(plain, Element(char_kind(U'a')));
    EXPECT_NE(plain, Element(char_kind(U'a'), SourceBytes{'a'}));
    EXPECT_NE(Element(char_kind(U'a'), SourceBytes{'a'}), Element(char_kind(U'a'), SourceBytes{'b'}));
    // Keeping an empty list is not the same as keeping nothing, even though both have no bytes to
    // show.
    EXPECT_NE(Element(char_kind(U'a'), SourceBytes::empty()), plain);
    Element grouped = plain;
    // Zero is a valid run id, so a grouped element with id 0 must not compare equal to an
    // ungrouped one.
    grouped.run_group = 0;
    EXPECT_NE(grouped, plain);
    Element from_wp6 = plain;
    from_wp6.origin = 1;
    EXPECT_NE(from_wp6, plain);
    // The label is the same in both, so only the raw bytes of the code can tell them apart.
    EXPECT_NE(Element(code_kind("Fn 8D", {0x8D})), Element(code_kind("Fn 8D", {0x8E})));
}

// After the move the source object has no defined payload to read, but it must still copy and
// compare equal to its own copy. The kept 40 bytes must have arrived in the new element.
TEST(Element, MovedFromPayloadsCanStillBeCopiedAndCompared) {
    Element code(code_kind("Fn 8D", {0x8D}), SourceBytes(Bytes(40, 0x8D)));
    const Element taken = std::move(code);
    const Element copy = code;  // NOLINT: a moved-from element stays safe to copy
    EXPECT_EQ(copy, code);
    EXPECT_NE(copy, taken);
    EXPECT_EQ(taken.source_bytes.size(), 40u);
}

// The kind numbers follow the order of the alternatives.
static_assert(element_kind_index<element_kind::Subdocument>() == 0);
// Checked at compile time, so inserting or reordering an alternative stops the build instead of
// silently shifting the numbers.
static_assert(element_kind_index<element_kind::Equation>() == 7);
static_assert(element_kind_index<element_kind::Code>() == 11);

TEST(TextAttribute, WpNumbersMapThroughTheTable) {
    // Indexed by the WP number, giving the attribute number: entry 7 holds 12 and entry 8 holds 7.
    // The sixteen entries are a permutation of 0 to 15, which is what lets the mapping be reversed
    // further down.
    const std::uint8_t expected[] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 8, 9, 10, 11, 15};
    for (std::uint8_t wp = 0; wp < 16; ++wp) EXPECT_EQ(text_attribute_of_wp(wp), expected[wp]) << int(wp);
    // Numbers past the table all fall into the single value 16, so 16 and 255 give the same answer
    // and their difference is lost in this number.
    EXPECT_EQ(text_attribute_of_wp(16), 16);
    EXPECT_EQ(text_attribute_of_wp(255), 16);
    EXPECT_EQ(text_attribute_of_wp(12), static_cast<std::uint8_t>(TextAttribute::Bold));
    // Writing gives back the number that was read.
    for (std::uint8_t wp = 0; wp < 16; ++wp) {
        EXPECT_EQ(wp_attribute_number(text_attribute(text_attribute_of_wp(wp))), wp) << int(wp);
    }
    // WP number 8 maps to 7, and the name is looked up by that mapped number, not by the 8. Values
    // from outside the table, such as 16 and 200, get the general name.
    EXPECT_EQ(text_attribute_name(text_attribute_of_wp(8)), "Italics");
    EXPECT_EQ(text_attribute_name(16), "Attribute");
    EXPECT_EQ(text_attribute_name(200), "Attribute");
}

TEST(InsertText, OneElementPerScalarWithLineFeedsAsHardReturns) {
    Document d;
    // Six bytes give five elements, because the last two are the UTF-8 form of one character. Only
    // the line feed becomes a hard return, while the lone carriage return stays a character.
    insert_text(d, 0, "a\nb\r\xC3\xA9");
    ASSERT_EQ(d.elements.size(), 5u);
    EXPECT_EQ(d.elements[0].kind, char_kind(U'a'));
    EXPECT_EQ(d.elements[1].kind, break_kind(BreakKind::HardReturn));
    EXPECT_EQ(d.elements[2].kind, char_kind(U'b'));
    EXPECT_EQ(d.elements[3].kind, char_kind(U'\r'));
    EXPECT_EQ(d.elements[4].kind, char_kind(U'\u00E9'));
    for (const Element& e : d.elements) {
        EXPECT_FALSE(has_bytes_or_group(e));
        EXPECT_EQ(e.origin, 0);
    }
    EXPECT_TRUE(d.modified);

    // Far past the end appends.
    insert_text(d, 1000, "z");
    EXPECT_EQ(d.elements.back().kind, char_kind(U'z'));
    // A byte that is not valid UTF-8 becomes one replacement character instead of being dropped or
    // stopping the insert.
    insert_text(d, 0, "\xFF");
    EXPECT_EQ(d.elements.front().kind, char_kind(U'\uFFFD'));
}

// A long text (a paste) gives the same elements, kept as a few stretches of
// the text rather than an element a character.
TEST(InsertText, ALongTextIsKeptAsStretchesWithTheSameElements) {
    std::string text;
    while (text.size() < 20'000) text += "Words and spaces,\ta tab\r\n\xC3\xA9t\xC3\xA9 \xFF then\nmore ";
    // The plain conversion of the same text serves as the reference, so the test does not depend
    // on how the store cuts the text up. The sample mixes tabs, CR LF, two-byte characters and an
    // invalid byte.
    const std::vector<Element> expected = text_to_elements(text);
    Document d;
    insert_text(d, 0, "xy");
    // Inserted between x and y, so the text starts at index 1 and y ends up at expected.size() +
    // 1. This also checks the neighbours on both sides of a long insert.
    insert_text(d, 1, text);
    ASSERT_EQ(d.elements.size(), expected.size() + 2);
    EXPECT_EQ(d.elements[0].kind, char_kind(U'x'));
    EXPECT_EQ(d.elements[expected.size() + 1].kind, char_kind(U'y'));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Element& e = d.elements[i + 1];
        ASSERT_EQ(e.kind, expected[i].kind) << i;
        EXPECT_FALSE(has_bytes_or_group(e)) << i;
        EXPECT_EQ(e.origin, 0) << i;
    }
    // The exact number of pieces is left open. The bound only requires that there are more than
    // four elements to a piece on average.
    EXPECT_LT(d.elements.piece_count(), expected.size() / 4);
    EXPECT_TRUE(d.modified);
}

// Text from outside (a paste, a Markdown file) takes a TAB as the tab code
// the Tab key inserts, short or long.
TEST(InsertText, TabsAsTheTabKeysCode) {
    const Bytes kTabCode = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    const Element tab = tab_code_element();
    const auto* format = std::get_if<element_kind::Format>(&tab.kind);
    ASSERT_NE(format, nullptr);
    // The nine bytes must be both in the decoded code and in the element's kept bytes, so the two
    // cannot disagree about the tab.
    EXPECT_EQ(format->code->raw, kTabCode);
    EXPECT_EQ(Bytes(tab.source_bytes.view().begin(), tab.source_bytes.view().end()), kTabCode);
    const auto* align = std::get_if<format_kind::TabAlign>(&format->code->kind);
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->align_type, 0);

    // The loop adds five bytes at a time, so the sizes give texts of 5 and 6000 bytes. All of it
    // is ASCII, which makes one element per byte and lets text[i] be compared with element i.
    for (const std::size_t size : {std::size_t{1}, std::size_t{6000}}) {
        std::string text;
        while (text.size() < size) text += "\ta\tb\n";
        Document d;
        insert_text(d, 0, text, TextTab::TabCode);
        ASSERT_EQ(d.elements.size(), text.size()) << size;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\t') {
                ASSERT_EQ(d.elements[i], tab) << size << " at " << i;
            } else {
                ASSERT_FALSE(std::holds_alternative<element_kind::Format>(d.elements[i].kind)) << i;
            }
        }
        // Without the extra argument the same tab stays an ordinary character, so the tab code has
        // to be asked for.
        Document typed;
        insert_text(typed, 0, text);
        EXPECT_EQ(typed.elements[0].kind, char_kind(U'\t')) << size;
    }
}

// Index 3 lies inside the run, so the run is given up although nothing is inserted. The five
// characters stay, the size stays 7, and the modified flag is not set because the text did not
// change.
TEST(InsertText, EmptyTextLeavesModifiedButStillDissolvesACutRun) {
    Document d = document_with_run();
    insert_text(d, 3, "");
    EXPECT_FALSE(d.modified);
    EXPECT_EQ(d.elements.size(), 7u);
    EXPECT_EQ(members_kept(d, 7), 0u);
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_FALSE(has_bytes_or_group(d.elements[i])) << i;
    // Elements outside the run keep their bytes.
    EXPECT_EQ(d.elements[0].source_bytes, SourceBytes{'x'});
}

TEST(RunDissolving, OnlyAnInsertStrictlyInsideTheRunDissolvesIt) {
    // Positions 0..7 of the document x [a b c d e] y: the run spans 1..5.
    struct Case {
        std::size_t index;
        bool dissolves;
    };
    // Index 1 is just before the first member and 6 just after the last, so both leave the run
    // whole. Indexes 2 to 5 each have a member on both sides. Index 100 is past the end and counts
    // as an append.
    const Case cases[] = {{0, false}, {1, false}, {2, true},  {3, true},   {4, true},
                          {5, true},  {6, false}, {7, false}, {100, false}};
    for (const auto& c : cases) {
        // Each operation starts from a new document, since a dissolved run would spoil the next
        // check. Operation 3 only detaches and inserts nothing, so it must leave the modified flag
        // alone.
        for (int op = 0; op < 4; ++op) {
            Document d = document_with_run();
            switch (op) {
                case 0: insert_text(d, c.index, "Q"); break;
                case 1: insert_element(d, c.index, element_kind::HardSpace{}); break;
                case 2: insert_wp_character(d, c.index, 1, 0x41); break;
                case 3: detach_run_at(d.elements, c.index); break;
            }
            EXPECT_EQ(members_kept(d, 7), c.dissolves ? 0u : 5u) << "index " << c.index << " op " << op;
            EXPECT_EQ(d.modified, op != 3) << "index " << c.index << " op " << op;
            // The first member is searched for by id, because an insert at 0 or 1 has moved it
            // from index 1 to 2.
            if (!c.dissolves) {
                // The record stays on the run's first member.
                const auto first = std::find_if(d.elements.begin(), d.elements.end(),
                                                [](const Element& e) { return e.run_group == 7u; });
                ASSERT_NE(first, d.elements.end());
                EXPECT_EQ(first->source_bytes.size(), 30u);
            }
        }
    }
}

TEST(RunDissolving, ScansTheWholeListForTheRunId) {
    // Members with the same id elsewhere in the list lose their bytes too,
    // and a neighbouring run with another id is left alone.
    Document d;
    d.elements.push_back(decoded_char(U'a', SourceBytes{1, 2, 3}, 0));
    d.elements.push_back(decoded_char(U'b', SourceBytes::empty(), 0));
    d.elements.push_back(decoded_char(U'c', SourceBytes{4, 5}, 1));
    d.elements.push_back(decoded_char(U'd', SourceBytes::empty(), 1));
    d.elements.push_back(decoded_char(U'e', SourceBytes::empty(), 0));
    Document between = d;
    // Index 2 has further members of run 0 on both sides, at 1 and 4, yet nothing dissolves: its
    // direct neighbours belong to runs 0 and 1, and only a shared id there marks a cut.
    insert_text(between, 2, "-");  // between run 0 and run 1
    EXPECT_EQ(between.elements[0].run_group, 0u);
    EXPECT_EQ(between.elements[3].run_group, 1u);

    // The new element moves the later ones up by one, so the members of run 0 are now at 0, 2 and
    // 5, and run 1 starts at 3.
    insert_text(d, 1, "-");  // inside run 0
    EXPECT_FALSE(has_bytes_or_group(d.elements[0]));
    EXPECT_FALSE(has_bytes_or_group(d.elements[2]));
    EXPECT_FALSE(has_bytes_or_group(d.elements[5]));
    EXPECT_EQ(d.elements[3].run_group, 1u);
    EXPECT_EQ(d.elements[3].source_bytes, (SourceBytes{4, 5}));
}

TEST(RemoveElement, AnyMemberDissolvesItsRun) {
    for (std::size_t member = 1; member <= 5; ++member) {
        Document d = document_with_run();
        const auto removed = remove_element(d, member);
        ASSERT_TRUE(removed.has_value());
        // The run is dissolved before the element is handed back, so the caller gets it without
        // bytes or id. Putting it back elsewhere cannot revive a part of the old record.
        EXPECT_FALSE(has_bytes_or_group(*removed)) << member;
        EXPECT_EQ(members_kept(d, 7), 0u);
        EXPECT_TRUE(d.modified);
        EXPECT_EQ(d.elements.size(), 6u);
    }
    Document d = document_with_run();
    const auto outside = remove_element(d, 6);
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(outside->source_bytes, SourceBytes{'y'});
    EXPECT_EQ(members_kept(d, 7), 5u);

    Document untouched = document_with_run();
    // Index 7 equals the size, so there is nothing to remove. Unlike inserts, a removal does not
    // clamp the index; it returns nothing and leaves the document equal to a new one.
    EXPECT_FALSE(remove_element(untouched, 7).has_value());
    EXPECT_FALSE(untouched.modified);
    EXPECT_EQ(untouched, document_with_run());
}

TEST(InsertWpCharacter, KeepsTheExtendedCharacterCode) {
    // Find one mapped and one unmapped character in the tables.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> mapped;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> unmapped;
    // The pairs are searched for instead of written down, so the test follows whatever the tables
    // hold. The search starts at set 1, keeps the first hit of each sort, and stops after the set
    // in which both are known.
    for (int set = 1; set < 13 && (!mapped || !unmapped); ++set) {
        for (int number = 0; number < 256; ++number) {
            const auto s = wp_char_to_unicode(static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number));
            if (s && !mapped) mapped = {{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number)}};
            if (!s && !unmapped) unmapped = {{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number)}};
        }
    }
    ASSERT_TRUE(mapped && unmapped);

    Document d;
    // Index 5 is past the end both times and is clamped to 0 and then to 1, so the mapped
    // character comes first.
    insert_wp_character(d, 5, mapped->first, mapped->second);
    insert_wp_character(d, 5, unmapped->first, unmapped->second);
    ASSERT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.elements[0].kind, char_kind(*wp_char_to_unicode(mapped->first, mapped->second)));
    // The kept code has the number before the set, the reverse of the argument order. Set 1 with
    // number 0x41 would give C0 41 01 C0.
    EXPECT_EQ(d.elements[0].source_bytes, (SourceBytes{0xC0, mapped->second, mapped->first, 0xC0}));
    EXPECT_EQ(d.elements[1].kind, ElementKind(element_kind::UnmappedChar{unmapped->first, unmapped->second}));
    EXPECT_EQ(d.elements[1].source_bytes, (SourceBytes{0xC0, unmapped->second, unmapped->first, 0xC0}));
    EXPECT_FALSE(d.elements[0].run_group.has_value());
    EXPECT_TRUE(d.modified);
}

TEST(InsertElement, EveryInsertSetsModifiedAndClamps) {
    Document d;
    insert_element(d, 9, element_kind::Attribute{true, 9, 12});
    EXPECT_TRUE(d.modified);
    // Cleared before each further insert, so that every call has to set the flag itself.
    d.modified = false;
    // The return value is the index really used: 50 is clamped to 1, the size before the insert.
    EXPECT_EQ(insert_equation_element(d, 50, "x over y"), 1u);
    EXPECT_TRUE(d.modified);
    const auto* eq = std::get_if<element_kind::Equation>(&d.elements[1].kind);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(*eq->source, "x over y");
    EXPECT_FALSE(has_bytes_or_group(d.elements[1]));

    d.modified = false;
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    note.note_number = 4;
    insert_text(note.document, 0, "inner");
    insert_subdocument(d, 0, note);
    EXPECT_TRUE(d.modified);
    ASSERT_EQ(element_kind_number(d.elements[0].kind), 0u);
}

TEST(Document, CopiesAreIndependent) {
    Document d = document_with_run();
    Subdocument header;
    header.kind = SubdocumentKind::HeaderA;
    header.leading_bytes = Bytes(22, 0);
    insert_text(header.document, 0, "top");
    insert_subdocument(d, 0, header);
    // Three inserts at the front leave the code at 0, this format at 1, the header at 2, x at 3,
    // the run at 4 to 8 and y at 9. The indexes used on the copy below depend on this.
    insert_element(d, 0, format_kind_of(FormatCode{{0x81}, format_kind::RightJustification{true}}));
    insert_element(d, 0, code_kind("Fn 8D", {0x8D}));
    d.modified = false;
    const Document before = d;

    Document copy = d;
    ASSERT_EQ(copy, d);
    // The edits below go into the contents of the payloads, not just the element list. A copy that
    // shared a payload would change d too, and the comparison with before would show it.
    auto& nested = std::get<element_kind::Subdocument>(copy.elements.modify(2).kind).subdocument->document;
    insert_text(nested, 0, "changed ");
    std::get<element_kind::Code>(copy.elements.modify(0).kind).code->label = "other";
    std::get<element_kind::Format>(copy.elements.modify(1).kind).code->raw[0] = 0x82;
    // Index 4 is the first run member, so the copy's run dissolves while the one in d must keep
    // all five.
    remove_element(copy, 4);
    EXPECT_EQ(d, before);
    EXPECT_NE(copy, d);
    EXPECT_EQ(members_kept(d, 7), 5u);
}

TEST(Document, CopiesShareOnlyAPicturesBytesAndRenditions) {
    Document d;
    insert_element(d, 0, graphic_kind(new_original_image(std::make_shared<const Bytes>(Bytes{1, 2, 3}), 10, 20)));
    Document copy = d;
    // Taken through modify() since the copy's image will be changed, while the original is only
    // read.
    auto& copied = *std::get<element_kind::Graphic>(copy.elements.modify(0).kind).image;
    const auto& original = *std::get<element_kind::Graphic>(d.elements[0].kind).image;
    EXPECT_EQ(copied.bytes().get(), original.bytes().get());
    // Offering a rendition through one copy is seen by the other.
    EXPECT_TRUE(copied.offer_wpg1_rendition(std::make_shared<const Bytes>(Bytes{9})));
    // The offer is refused because the copy's offer has already filled the shared place; the first
    // rendition wins.
    EXPECT_FALSE(original.offer_wpg1_rendition(std::make_shared<const Bytes>(Bytes{8})));
    // The display size is the copy's own.
    copied.set_display_size(99, 99);
    EXPECT_EQ(original.display_width(), 10);
    EXPECT_NE(copy, d);
}

TEST(CollectAlphabeticChars, KeepsLettersOnly) {
    Document d;
    // With the hard space put in at 3, the elements are a, 1, b, hard space, U+00AA, U+00D7,
    // U+00E9 and a space. The digit, the multiplication sign and both spaces are left out, and
    // index 99 is skipped as out of range.
    insert_text(d, 0, "a1b\u00AA\u00D7\u00E9 ");
    insert_element(d, 3, element_kind::HardSpace{});
    const std::size_t indexes[] = {0, 1, 2, 3, 4, 5, 6, 7, 99};
    EXPECT_EQ(collect_alphabetic_chars(d.elements, indexes), U"ab\u00AA\u00E9");
    const std::size_t reversed[] = {2, 0};
    // Letters come out in the order of the indexes given, not in document order.
    EXPECT_EQ(collect_alphabetic_chars(d.elements, reversed), U"ba");
}

}  // namespace
}  // namespace vt
