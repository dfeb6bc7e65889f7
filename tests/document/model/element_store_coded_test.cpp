// Elements appended one by one (attributes, breaks, characters without kept
// bytes, equations, codes) and short built text between them are kept in
// few pieces; whatever the store makes of them, it must give back the very
// elements appended, in every way of reading and after edits and copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"
#include "document/model/text_attribute.hpp"

namespace vt {
namespace {

// One step of building: an element pushed, or built text appended.
struct Step {
    // When set, the step is a single push_back and the text is ignored. When empty, the text is
    // appended as one stretch.
    std::optional<Element> element;
    std::string text;
};

// Derives both numbers from the one enum value, so the pair in the element is consistent. For Bold
// these are 9 and 12.
Element attribute(bool on, TextAttribute which) {
    return Element(element_kind::Attribute{on, text_attribute_number(which), wp_attribute_number(which)});
}

Step push(Element element) { return Step{std::move(element), {}}; }
Element equation(const char* source) { return Element(equation_kind(std::string(source))); }
Step text(std::string text) { return Step{std::nullopt, std::move(text)}; }

// Builds the store and the list it must equal.
void build(const std::vector<Step>& steps, ElementStore& store, std::vector<Element>& list) {
    // Adds to whatever the store and list already hold and clears neither, so the tests can call
    // it again to extend both by the same steps.
    for (const Step& step : steps) {
        if (step.element) {
            store.push_back(*step.element);
            list.push_back(*step.element);
            continue;
        }
        // The bytes are held by a shared pointer that is passed along with the view, so the view
        // does not depend on this local variable alone. Each text step has a buffer of its own.
        auto bytes = std::make_shared<Bytes>(step.text.begin(), step.text.end());
        store.append_plain(bytes, ByteView(bytes->data(), bytes->size()), kBuiltTextOrigin);
        // Built text counts one element for each byte, made with the same origin the store was
        // given. A different origin here would make the elements unequal.
        for (const std::uint8_t b : *bytes) list.push_back(plain_element(b, kBuiltTextOrigin));
    }
}

// Reads the store in four ways, by index, by iteration, as a vector and by visiting pieces,
// because each may unpack the stored form along its own path. The size is asserted first so that
// the indexing below stays in range.
void expect_same(const ElementStore& store, const std::vector<Element>& list, const std::string& when) {
    ASSERT_EQ(store.size(), list.size()) << when;
    for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(store[i], list[i]) << when << " at " << i;
    std::size_t i = 0;
    for (const Element& element : store) ASSERT_EQ(element, list[i++]) << when;
    EXPECT_EQ(store.to_vector(), list) << when;
    // A visit from any index shows each element once, in order, and never an
    // attribute as plain text.
    for (std::size_t from = 0; from < list.size(); from += 1 + list.size() / 7) {
        // Holds the index of the next element the visit has to show. The starting points are
        // spread over the list: with 40 elements the step is 6, giving 0, 6 and so on up to 36.
        std::size_t next = from;
        store.for_each_piece_with_origin(from, [&](std::size_t index, ByteView plain, std::uint8_t origin,
                                                   const Element* element) {
            // A stretch may begin before the index asked for, and its leading bytes are then
            // passed over. Starting at 5 in a stretch that begins at 3 gives a skip of 2. If a
            // piece begins after next, the skip is 0 and the check below reports the gap.
            const std::size_t skip = index < next ? next - index : 0;
            EXPECT_EQ(index + skip, next) << when;
            if (element) {
                // A piece handed over with an element stands for exactly one index, so the visit
                // moves on by one.
                EXPECT_EQ(*element, list[index]) << when << " at " << index;
                next = index + 1;
                return true;
            }
            EXPECT_TRUE(origin <= kBuiltTextOrigin) << when;
            for (std::size_t k = skip; k < plain.size(); ++k) {
                EXPECT_EQ(plain_element(plain[k], origin), list[index + k]) << when << " at " << index + k;
                // Besides giving the right element, the byte must be one that the store may report
                // as plain for this origin, so a byte used as an internal mark cannot slip through
                // as text.
                EXPECT_TRUE(is_plain_byte(plain[k], origin)) << when;
            }
            // Counted from the start of the whole stretch, so the skipped bytes are included and
            // must not be added again.
            next = index + plain.size();
            return true;
        });
        // Catches a visit that ends early, which the checks inside the callback would not notice.
        EXPECT_EQ(next, list.size()) << when;
    }
}

TEST(ElementStoreCoded, GivesBackWhatWasAppended) {
    const Element italics_on = attribute(true, TextAttribute::Italics);
    const Element italics_off = attribute(false, TextAttribute::Italics);
    const Element bold_on = attribute(true, TextAttribute::Bold);
    const Element bold_off = attribute(false, TextAttribute::Bold);
    // This and the next few elements look like ones that can be stored compactly but carry
    // something extra: kept bytes, another origin or a run id. Losing the extra part would make
    // them compare unequal.
    Element kept_attribute = attribute(true, TextAttribute::Bold);
    kept_attribute.source_bytes = SourceBytes{0xC3, 0x0C, 0xC3};
    Element wp6_char(char_kind(U'x'));
    wp6_char.origin = 1;
    Element grouped(char_kind(U'y'));
    grouped.run_group = 4;
    // Uses attribute number 16, the value shared by all WP numbers outside the table, so the
    // original 0x30 must be stored as well to give the element back.
    const Element other_attribute(element_kind::Attribute{true, 16, 0x30});
    const Element letter = equation("a");
    const Element power = equation("x SUP 2");
    Element kept_equation = equation("b");
    kept_equation.source_bytes = SourceBytes{0xFF, 0x01};
    Element grouped_equation = equation("c");
    grouped_equation.run_group = 9;
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    note.document.elements.push_back(Element(char_kind(U'n')));
    std::vector<Step> equations;
    std::vector<Step> distinct;
    std::vector<Step> list_lines;
    // The different divisors keep the patterns from lining up, so equations, line ends and
    // attributes meet in many combinations. In distinct, each fifth equation has no comma after
    // it, which puts some equations directly next to each other.
    for (std::size_t i = 0; i < 3000; ++i) {
        equations.push_back(push(i % 3 == 0 ? power : letter));
        equations.push_back(text(i % 7 == 0 ? "\n" : " "));
        if (i % 11 == 0) equations.push_back(push(bold_on));
        if (i % 11 == 1) equations.push_back(push(bold_off));
        distinct.push_back(push(equation(("x_" + std::to_string(i)).c_str())));
        if (i % 5 != 0) distinct.push_back(text(","));
        list_lines.push_back(text("-"));
        list_lines.push_back(push(tab_code_element()));
        list_lines.push_back(push(letter));
        list_lines.push_back(text("\n"));
    }
    std::vector<Step> words;
    for (std::size_t i = 0; i < 3000; ++i) {
        words.push_back(push(italics_on));
        // Word lengths go from 1 to 20 and the letters cycle through the alphabet. Round 0 gives a
        // single a and round 25 gives six times z.
        words.push_back(text(std::string(1 + i % 20, static_cast<char>('a' + static_cast<int>(i % 26)))));
        words.push_back(push(italics_off));
        words.push_back(text(i % 5 == 0 ? "\n" : " "));
    }
    // The small cases each aim at one border between ways of storing: attributes with no text,
    // text first, text too long to be worth joining, characters that need more than a plain byte,
    // and elements with extra data. The large ones repeat their pattern 3000 times to go past the
    // limits of a single piece.
    const struct {
        std::string name;
        std::vector<Step> steps;
    } cases[] = {
        {"word between attributes", {push(italics_on), text("a"), push(italics_off), text(" ")}},
        {"attributes alone", {push(bold_on), push(italics_on), push(italics_off), push(bold_off)}},
        {"text first", {text("plain words"), push(bold_on), text("b"), push(bold_off)}},
        {"long text stays apart",
         {push(bold_on), text(std::string(200, 'w')), push(bold_off), text("x"), push(bold_on)}},
        {"breaks and characters",
         {push(Element(break_kind(BreakKind::HardReturn))), push(Element(break_kind(BreakKind::SoftReturn))),
          push(Element(char_kind(U'\u00e9'))), push(Element(char_kind(U'\u00a0'))), push(Element(char_kind(U'\t'))),
          push(Element(char_kind(U'\r'))), push(Element(char_kind(U'\u0100'))), push(Element(char_kind(U'\u0085'))),
          push(Element(break_kind(BreakKind::HardPage))), text("\t\x01z")}},
        {"elements that keep more",
         {push(bold_on), push(kept_attribute), push(wp6_char), push(grouped), push(other_attribute),
          push(Element(char_kind(U'q'), SourceBytes{0x71})), text("q"), push(bold_off)}},
        {"many words", words},
        {"equations between words", {text("a "), push(letter), text(" b "), push(letter), text(", "), push(power)}},
        {"equations alone", {push(letter), push(letter), push(power), push(letter)}},
        {"equations with attributes and breaks",
         {push(letter), push(bold_on), text("x"), push(Element(break_kind(BreakKind::HardReturn))), push(bold_off),
          push(letter), push(Element(char_kind(U'\u00e9'))), push(power)}},
        {"equations that keep more, or are run members",
         {push(letter), push(kept_equation), push(kept_equation), push(grouped_equation), text(" "), push(letter)}},
        {"a note between equations",
         {push(letter), text(" "), push(Element(subdocument_kind(note))), text(" "), push(letter)}},
        {"long text between equations", {push(letter), text(std::string(100, 'w')), push(letter), text("x")}},
        {"many equations", equations},
        {"more different equations than a palette holds", distinct},
        {"list lines", list_lines},
    };
    for (const auto& c : cases) {
        ElementStore store;
        std::vector<Element> list;
        build(c.steps, store, list);
        expect_same(store, list, c.name);

        // A copy reads the same, and appending to either leaves the other
        // as it was.
        ElementStore copy = store;
        std::vector<Element> copy_list = list;
        // The two get different endings, bold on one side and italics on the other, so storage
        // still shared after the copy would show up as the wrong tail in one of them.
        build({push(bold_on), text("more"), push(bold_off)}, copy, copy_list);
        build({push(italics_on), text("else"), push(italics_off)}, store, list);
        expect_same(copy, copy_list, c.name + ", the copy");
        expect_same(store, list, c.name + ", the original");

        // Edits in the middle, a slice, and tracked appends.
        const std::size_t middle = list.size() / 2;
        // Six elements were added just above, so the shortest case has ten here: index 5 is erased
        // and the new attribute goes in at 2. Both places can fall inside a compact piece, which
        // then has to be split without disturbing its neighbours.
        store.erase(middle, middle + 1);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(middle));
        store.insert(middle / 2, bold_on);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(middle / 2), bold_on);
        // The last element was an attribute, so writing through modify() must turn one entry of a
        // compact piece into an element that can be changed on its own.
        store.modify(list.size() - 1) = Element(char_kind(U'z'));
        list.back() = Element(char_kind(U'z'));
        expect_same(store, list, c.name + ", edited");
        // Drops the first and last elements, so the slice has to begin and end within pieces. The
        // range is half open, as for erase.
        const std::vector<Element> part(list.begin() + 1, list.end() - 1);
        expect_same(store.slice(1, list.size() - 1), part, c.name + ", a slice");
        // Tracking begins only now, so the earlier edits must not be counted. The three appended
        // elements are the two attributes and the one byte of text.
        store.start_tracking();
        build({push(italics_on), text("t"), push(italics_off)}, store, list);
        const auto tracked = store.take_tracked();
        ASSERT_TRUE(tracked.has_value());
        EXPECT_EQ(tracked->inserted_count, 3u) << c.name;
        expect_same(store, list, c.name + ", tracked");
        // The same steps on a cleared store must give the same result, so nothing remembered from
        // the earlier contents may leak into the new ones. The list is emptied too, because build
        // only appends.
        store.clear();
        list.clear();
        build(c.steps, store, list);
        expect_same(store, list, c.name + ", after clearing");
    }
}

TEST(ElementStoreCoded, EquationsBetweenWordsTakeFewPieces) {
    // The same equation again and again, or a few different ones, with
    // text between: a byte or two for each, in a few pieces.
    const Element letter = equation("a");
    std::vector<Element> few;
    for (const char* source : {"x", "y SUP 2", "alpha", "a SUB 1"}) few.push_back(equation(source));
    // The element comes from a function of the round number, so one case can repeat a single
    // equation while another cycles through several.
    struct Case {
        const char* name;
        std::function<Element(std::size_t)> element;
        const char* between;
    };
    const std::vector<Case> cases{
        {"one equation and spaces", [&](std::size_t) { return letter; }, " "},
        {"one equation and commas", [&](std::size_t) { return letter; }, ","},
        {"a few equations and line ends", [&](std::size_t i) { return few[i % few.size()]; }, "\n"},
        {"tab codes and words", [](std::size_t) { return tab_code_element(); }, "word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementStore store;
        std::vector<Element> list;
        std::vector<Step> steps;
        // With one byte between, this makes 20000 elements, and with a four-letter word 50000.
        for (std::size_t i = 0; i < 10000; ++i) {
            steps.push_back(push(c.element(i)));
            steps.push_back(text(c.between));
        }
        build(steps, store, list);
        expect_same(store, list, c.name);
        // A piece for each step would come to 20000 here. The byte limit below allows less than
        // two bytes a round, so an entry that held a whole Element would exceed it many times
        // over.
        EXPECT_LT(store.piece_count(), 100u);
        EXPECT_LT(store.held_bytes(), 20000u);
    }
}

TEST(ElementStoreCoded, CodesBetweenStretchesOfAFileStayPiecesOfTheirOwn) {
    // Codes decoded between stretches of a file's bytes take a piece each
    // whatever the store does: none is copied into a palette besides.
    const auto file = std::make_shared<Bytes>(Bytes{'w', 'o', 'r', 'd', ' '});
    // The one five-byte buffer is appended in each round, and without an origin argument, so these
    // stretches count as file text and not as built text.
    ElementStore store;
    std::vector<Element> list;
    constexpr std::size_t kCodes = 5000;
    for (std::size_t i = 0; i < kCodes; ++i) {
        store.append_plain(file, ByteView(file->data(), file->size()));
        for (const std::uint8_t b : *file) list.push_back(plain_element(b));
        // Splits the round number over two bytes so that all 5000 codes differ: 4999 is 0x1387,
        // giving low 0x87 and high 0x13. With no repeats, a shared table of elements would save
        // nothing.
        const auto low = static_cast<std::uint8_t>(i & 0xFF);
        const auto high = static_cast<std::uint8_t>(i >> 8);
        Element code(code_kind("Fn", {0xD0, low, high, 0xD0}), SourceBytes{0xD0, low, high, 0xD0});
        store.push_back(code);
        list.push_back(code);
    }
    expect_same(store, list, "codes between words");
    // One piece for the text and one for the code in each round, 10000 in all. The exact count
    // shows that neither kind is joined with its neighbours.
    EXPECT_EQ(store.piece_count(), 2 * kCodes);
    // Two pieces of 56 bytes a code, and the leaves holding them.
    EXPECT_LT(store.held_bytes(), kCodes * 120);
}

TEST(ElementStoreCoded, WordsBetweenAttributesTakeFewPieces) {
    ElementStore store;
    std::vector<Element> list;
    std::vector<Step> steps;
    // Each round has four steps and adds seven elements, the two attributes, four letters and a
    // space, so the list ends with 70000.
    for (int i = 0; i < 10000; ++i) {
        steps.push_back(push(attribute(true, TextAttribute::Underline)));
        steps.push_back(text("word"));
        steps.push_back(push(attribute(false, TextAttribute::Underline)));
        steps.push_back(text(" "));
    }
    build(steps, store, list);
    expect_same(store, list, "words");
    // A piece an element would be 40000 pieces.
    EXPECT_LT(store.piece_count(), 100u);
}

}  // namespace
}  // namespace vt
