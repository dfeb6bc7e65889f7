/*
 * Checks the undo history of a document's element list. record_change compares the lists before
 * and after an edit and stores the differing stretch with both cursor states; undo and redo then
 * swap the two sides of that stretch in the document and move the change between the lists.
 * byte_total follows the sizes on the undo list, and recording drops the oldest changes when there
 * are too many or they take too much room. The document must be in the state a change was recorded
 * on for undo to restore it exactly, and the tests with hand-built changes show what happens
 * otherwise.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"

namespace vt {
namespace {

Element chr(char32_t c) { return Element(char_kind(c)); }
Element kept(char32_t c, Bytes bytes) { return Element(char_kind(c), SourceBytes(bytes)); }
// A member of a stored run: the first keeps the record, the others none.
Element member(char32_t c, std::uint32_t group, Bytes bytes = {}) {
    // Even with an empty Bytes the element counts as having kept bytes, which dump shows as {}.
    // That differs from chr, which has none.
    Element e(char_kind(c), SourceBytes(bytes));
    e.run_group = group;
    return e;
}
std::vector<Element> chars(std::u32string_view text) {
    std::vector<Element> out;
    for (char32_t c : text) out.push_back(chr(c));
    return out;
}
// The anchor comes first in CursorState, though it is the second parameter here.
CursorState at(std::uint32_t cursor, std::optional<std::uint32_t> anchor = std::nullopt) { return {anchor, cursor}; }

// Writes the label, then the run id after # and the kept bytes as hex in braces, so a failed
// comparison shows which of the three differs. Origin is not written, which is why tests also
// compare elements directly.
std::string dump(const ElementStore& elements) {
    std::string out;
    for (const Element& e : elements) {
        out += reveal_code_label(e);
        if (e.run_group) out += "#" + std::to_string(*e.run_group);
        if (e.source_bytes) out += "{" + hex_lower(e.source_bytes.view()) + "}";
        out += ' ';
    }
    return out;
}

std::uint32_t sizes_on_undo_list(const History& h) {
    // Summed in 64 bits so that the additions themselves cannot wrap; the narrowing at the end
    // suits tests whose totals stay small.
    std::uint64_t sum = 0;
    for (const Change& c : h.undo_list) sum += change_size(c);
    return static_cast<std::uint32_t>(sum);
}

// A change that inserts one element at the start of an empty list.
void record_insertion(History& h, Element e, std::uint32_t tag) {
    // No document is involved: the change is position 0 with one inserted element. The tag ends up
    // in the cursor states, and the limit tests read it back to see which changes survived.
    record_change(h, {}, std::vector<Element>{std::move(e)}, at(tag), at(tag + 1));
}

// The equal start is cut off before the equal end. That settles ambiguous cases: for AB becoming
// ABB the new B is recorded at 2, not at 1. Two elements are equal just when kept bytes, run id,
// origin and payload all agree, so an unchanged letter with a changed record still counts as a
// difference.
TEST(HistoryRecordTest, KeepsOnlyTheDifferingStretch) {
    Element with_break = Element(break_kind(BreakKind::HardReturn));
    Element with_soft = Element(break_kind(BreakKind::SoftReturn));
    Element wp6 = chr(U'a');
    wp6.origin = 1;
    struct Case {
        const char* what;
        std::vector<Element> before, after;
        std::uint32_t position;
        std::vector<Element> removed, inserted;
    };
    const std::vector<Case> cases = {
        {"insert at 5 of 10", chars(U"0123456789"), chars(U"01234X56789"), 5, {}, chars(U"X")},
        {"replace the middle", chars(U"ABC"), chars(U"AXC"), 1, chars(U"B"), chars(U"X")},
        {"repeat the last", chars(U"AB"), chars(U"ABB"), 2, {}, chars(U"B")},
        {"remove the middle", chars(U"ABC"), chars(U"AC"), 1, chars(U"B"), {}},
        {"from nothing", {}, chars(U"ab"), 0, {}, chars(U"ab")},
        {"to nothing", chars(U"abc"), {}, 0, chars(U"abc"), {}},
        {"same ends, all else differs", chars(U"aXYb"), chars(U"aZb"), 1, chars(U"XY"), chars(U"Z")},
        {"kept bytes lost",
         {chr('x'), kept('a', {0x61}), chr('y')},
         chars(U"xay"),
         1,
         {kept('a', {0x61})},
         chars(U"a")},
        {"kept bytes differ", {kept('a', {0x61})}, {kept('a', {0x62})}, 0, {kept('a', {0x61})}, {kept('a', {0x62})}},
        {"empty kept bytes against none", {member('a', 0)}, {chr('a')}, 0, {member('a', 0)}, chars(U"a")},
        {"run id differs",
         {member('a', 0, {0x61})},
         {member('a', 1, {0x61})},
         0,
         {member('a', 0, {0x61})},
         {member('a', 1, {0x61})}},
        {"origin differs", chars(U"a"), {wp6}, 0, chars(U"a"), {wp6}},
        {"payload differs", {with_break}, {with_soft}, 0, {with_break}, {with_soft}},
    };
    for (const auto& c : cases) {
        History h;
        // The anchor and cursor are unrelated to the edit, to show that they are stored as given.
        record_change(h, c.before, c.after, at(1, 7), at(2));
        ASSERT_EQ(h.undo_list.size(), 1u) << c.what;
        const Change& change = h.undo_list.back();
        EXPECT_EQ(change.position, c.position) << c.what;
        EXPECT_EQ(dump(change.removed), dump(c.removed)) << c.what;
        EXPECT_EQ(dump(change.inserted), dump(c.inserted)) << c.what;
        EXPECT_TRUE(change.removed == c.removed && change.inserted == c.inserted) << c.what;
        EXPECT_EQ(change.before, at(1, 7));
        EXPECT_EQ(change.after, at(2));
        EXPECT_EQ(h.byte_total, change_size(change)) << c.what;
    }
}

TEST(HistoryRecordTest, EqualListsRecordNothingAndKeepRedo) {
    History h;
    Document doc{chars(U"ab"), {}, false};
    // A copy taken before the edit, since record_change needs both lists.
    const auto before = doc.elements;
    insert_text(doc, 2, "c");
    record_change(h, before, doc.elements, at(2), at(3));
    ASSERT_TRUE(undo(h, doc));
    ASSERT_EQ(h.redo_list.size(), 1u);

    // Nothing differs, so this must not behave like a new edit, which would drop the redo list.
    // The total is 0 because the undone change no longer counts.
    record_change(h, doc.elements, doc.elements, at(2), at(2));
    EXPECT_TRUE(h.undo_list.empty());
    EXPECT_EQ(h.redo_list.size(), 1u);
    EXPECT_EQ(h.byte_total, 0u);
}

// Each element counts 76 fixed bytes, its kept bytes and the UTF-8 length of its label. The kept
// code gives 76 + 6 + 5 = 87: six source bytes and the five letters of "Fn 8D". Removed and
// inserted elements are counted alike.
TEST(HistoryChangeSizeTest, CountsFixedBytesKeptBytesAndLabels) {
    const Bytes code_bytes = {0xD0, 0x00, 0x02, 0x00, 0x00, 0xD0};
    struct Case {
        const char* what;
        Element element;
        std::uint32_t size;
    };
    const std::vector<Case> cases = {
        {"plain character", chr('a'), 76 + 1},
        {"character of three UTF-8 bytes", chr(U'\u20AC'), 76 + 3},
        {"extended character code", kept(U'\u00E9', {0xC0, 0x17, 0x01, 0xC0}), 76 + 4 + 2},
        {"later run member", member(U'\u4E2D', 3), 76 + 0 + 3},
        {"hard return", Element(break_kind(BreakKind::HardReturn)), 76 + 3},
        {"kept code", Element(code_kind("Fn 8D", code_bytes), SourceBytes(code_bytes)), 76 + 6 + 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(change_size(std::vector<Element>{c.element}, {}), c.size) << c.what;
        EXPECT_EQ(change_size({}, std::vector<Element>{c.element}), c.size) << c.what;
    }
    // Both sides are added up: two removed and one inserted letter make three times 77, or 231.
    EXPECT_EQ(change_size(chars(U"ab"), chars(U"c")), 3u * 77);
    EXPECT_EQ(change_size({}, {}), 0u);
}

// Typing, deleting and replacing, undone to the start and redone to the
// end: every step gives back its list, its cursor state and keeps the byte
// total equal to the sizes on the undo list.
TEST(HistoryUndoRedoTest, WalksBackAndForthThroughEdits) {
    History h;
    Document doc{{kept('x', {0x78}), chr('y')}, {}, false};
    // After i edits the list is stored at index i, with the untouched one at 0, so undoing edit
    // number step must give back lists[step].
    std::vector<ElementStore> lists = {doc.elements};
    // The list is copied before the edit and recorded after it. The before state gets an anchor
    // and the after state none, so mixing up the two would be seen when walking back.
    auto edit = [&](auto&& apply, std::uint32_t step) {
        const auto before = doc.elements;
        apply();
        record_change(h, before, doc.elements, at(step, step), at(step + 1));
        lists.push_back(doc.elements);
        EXPECT_EQ(h.byte_total, sizes_on_undo_list(h));
    };
    edit([&] { insert_text(doc, 1, "ab"); }, 0);
    edit([&] { remove_element(doc, 0); }, 1);
    edit([&] { insert_element(doc, 3, break_kind(BreakKind::HardPage)); }, 2);
    edit([&] { doc.elements.modify(1) = chr('Q'); }, 3);
    ASSERT_EQ(h.undo_list.size(), 4u);

    // Cleared so that the check after the loop proves that undoing marks the document as changed.
    doc.modified = false;
    // The decrement happens in the condition, so the body sees 3, 2, 1, 0 and the unsigned counter
    // is never used after wrapping.
    for (std::uint32_t step = 4; step-- > 0;) {
        EXPECT_EQ(undo(h, doc), at(step, step));
        EXPECT_EQ(dump(doc.elements), dump(lists[step])) << step;
        EXPECT_TRUE(doc.elements == lists[step]) << step;
        EXPECT_EQ(h.byte_total, sizes_on_undo_list(h));
    }
    EXPECT_TRUE(doc.modified);
    const auto at_start = doc.elements;
    // With nothing left to undo, the answer is empty and the list, the redo list and the document
    // stay as they are.
    EXPECT_EQ(undo(h, doc), std::nullopt);
    EXPECT_TRUE(doc.elements == at_start);
    EXPECT_EQ(h.redo_list.size(), 4u);

    for (std::uint32_t step = 0; step < 4; ++step) {
        EXPECT_EQ(redo(h, doc), at(step + 1));
        EXPECT_TRUE(doc.elements == lists[step + 1]) << step;
        EXPECT_EQ(h.byte_total, sizes_on_undo_list(h));
    }
    EXPECT_EQ(redo(h, doc), std::nullopt);
    EXPECT_TRUE(doc.elements == lists[4]);
}

// Three changes are recorded and two undone, which leaves one. The new edit makes it two and
// removes both undone changes, because they were recorded on a list that no longer exists.
TEST(HistoryUndoRedoTest, RecordingAfterUndoDropsRedo) {
    History h;
    Document doc;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto before = doc.elements;
        insert_text(doc, i, "a");
        record_change(h, before, doc.elements, at(i), at(i + 1));
    }
    undo(h, doc);
    undo(h, doc);
    const auto before = doc.elements;
    insert_text(doc, 0, "z");
    record_change(h, before, doc.elements, at(0), at(1));
    EXPECT_TRUE(h.redo_list.empty());
    EXPECT_EQ(redo(h, doc), std::nullopt);
    EXPECT_EQ(h.undo_list.size(), 2u);
    EXPECT_EQ(h.byte_total, sizes_on_undo_list(h));
}

TEST(HistoryUndoRedoTest, ClearHistoryEmptiesBoth) {
    History h;
    Document doc;
    for (std::uint32_t i = 0; i < 3; ++i) record_insertion(h, kept('a', Bytes(1000, 0x61)), i);
    // One change is moved to the redo list first, so that clearing has something to remove on both
    // sides.
    undo(h, doc);
    clear_history(h);
    EXPECT_TRUE(h.undo_list.empty());
    EXPECT_TRUE(h.redo_list.empty());
    EXPECT_EQ(h.byte_total, 0u);
    EXPECT_EQ(undo(h, doc), std::nullopt);
    EXPECT_EQ(redo(h, doc), std::nullopt);
}

TEST(HistoryLimitsTest, AtMost500Changes) {
    History h;
    for (std::uint32_t i = 0; i < 500; ++i) record_insertion(h, chr('a'), i);
    ASSERT_EQ(h.undo_list.size(), 500u);
    EXPECT_EQ(h.undo_list.front().before, at(0));

    // The 501st change pushes out the oldest, so the front now carries tag 1 and the back tag 500.
    record_insertion(h, chr('a'), 500);
    ASSERT_EQ(h.undo_list.size(), 500u);
    EXPECT_EQ(h.undo_list.front().before, at(1));
    EXPECT_EQ(h.undo_list.back().before, at(500));
    EXPECT_EQ(h.byte_total, 500u * 77);
}

// One inserted character whose kept bytes make the change exactly `size`.
Element of_size(std::uint32_t size) { return kept('a', Bytes(size - 77, 0x61)); }

// of_size subtracts 77, the 76 fixed bytes plus the one-letter label, so it needs a size of at
// least 77. Dropping runs at each recording, not once at the end. With 1000, 2000, limit - 2500
// and 3000, the third change makes limit + 500 and drops the 1000; the fourth makes limit + 2500,
// and both remaining older ones must go before the total fits.
TEST(HistoryLimitsTest, OldestDroppedWhileOver64MiBAndMoreThanOneRemains) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> sizes;
        std::size_t kept;  // the newest this many remain
    };
    const std::uint32_t limit = kHistoryMaxBytes;
    const std::vector<Case> cases = {
        {"exactly at the limit", {limit - 1000, 1000}, 2},
        {"one byte over", {limit - 1000, 1001}, 1},
        {"over by the newest three", {1000, 2000, limit - 2500, 3000}, 1},
        {"drops only as far as needed", {1000, 2000, limit - 2000}, 2},
        {"a single change over the limit stays", {limit + 1}, 1},
        {"a huge newest change stays alone", {100, 200, limit + 100}, 1},
        {"the huge one goes once another follows", {limit + 100, 100}, 1},
    };
    for (const auto& c : cases) {
        History h;
        for (std::uint32_t i = 0; i < c.sizes.size(); ++i) record_insertion(h, of_size(c.sizes[i]), i);
        ASSERT_EQ(h.undo_list.size(), c.kept) << c.what;
        // Tags count up from 0, so the oldest survivor has the tag equal to the number of dropped
        // changes.
        EXPECT_EQ(h.undo_list.front().before, at(static_cast<std::uint32_t>(c.sizes.size() - c.kept))) << c.what;
        const std::uint64_t expected =
            std::accumulate(c.sizes.end() - static_cast<std::ptrdiff_t>(c.kept), c.sizes.end(), std::uint64_t{0});
        EXPECT_EQ(h.byte_total, expected) << c.what;
    }
}

TEST(HistoryLimitsTest, ManyLargeChangesShrinkToTheByteLimit) {
    History h;
    // Each change: 76 + 200,000 kept bytes + the one-byte label.
    const Element big = kept('a', Bytes(200'000, 0x61));
    // All 500 changes are within the count limit, so the byte limit has to do the dropping here.
    for (std::uint32_t i = 0; i < 500; ++i) record_insertion(h, big, i);
    const std::uint32_t each = 200'077;
    EXPECT_EQ(h.undo_list.size(), kHistoryMaxBytes / each);  // 335
    EXPECT_EQ(h.byte_total, h.undo_list.size() * each);
    EXPECT_LE(h.byte_total, kHistoryMaxBytes);
    // One more change would not have fitted, which shows that no more were dropped than necessary.
    EXPECT_GT(h.byte_total + each, kHistoryMaxBytes);
}

// Redo moves a change back as it is, without dropping anything, even where
// the lists were filled past the limits.
TEST(HistoryLimitsTest, RedoSkipsTheLimits) {
    Document doc;
    History h;
    for (std::uint32_t i = 0; i < 500; ++i) record_insertion(h, chr('a'), i);
    Change extra;
    extra.inserted = ElementStore{chr('b')};
    extra.after = at(77);
    // Put on the list by hand, because recording keeps to the limits and could not bring about 501
    // changes.
    h.redo_list.push_back(extra);
    EXPECT_EQ(redo(h, doc), at(77));
    EXPECT_EQ(h.undo_list.size(), 501u);
    EXPECT_EQ(h.byte_total, 501u * 77);

    History big;
    // This change alone is 10 bytes under the limit, so the 1000 bytes brought back by redo take
    // the total 990 over it.
    record_insertion(big, of_size(kHistoryMaxBytes - 10), 0);
    Change more;
    more.inserted = ElementStore{of_size(1000)};
    big.redo_list.push_back(more);
    ASSERT_TRUE(redo(big, doc));
    EXPECT_EQ(big.undo_list.size(), 2u);
    EXPECT_EQ(big.byte_total, kHistoryMaxBytes - 10 + 1000);
    // Undo subtracts again; the total never goes below 0.
    undo(big, doc);
    // The insertion undone here was recorded without ever being applied, so the document is
    // already empty and there is nothing to take out. The bookkeeping has to work all the same.
    undo(big, doc);
    EXPECT_EQ(big.byte_total, 0u);
}

// Sizes past 4 GiB stop at the largest 32-bit value instead of wrapping to
// a small number that would let the history grow without bound.
TEST(HistoryLimitsTest, SizesPast4GiBStopAtTheLargest) {
    const Element huge = kept('a', Bytes(kHistoryMaxBytes, 0x61));
    const std::vector<Element> many(70, huge);  // the copies share one block of kept bytes
    // 70 elements of 64 MiB make 4480 MiB, past the 4096 MiB that 32 bits can count.
    EXPECT_EQ(change_size({}, many), 0xFFFFFFFFu);
    History h;
    record_change(h, {}, many, at(0), at(1));
    EXPECT_EQ(h.byte_total, 0xFFFFFFFFu);
    // Adding 77 to the largest value must not wrap to a small total, or the oversized change would
    // be kept. It has to be dropped, leaving the new one alone.
    record_insertion(h, chr('b'), 1);
    EXPECT_EQ(h.undo_list.size(), 1u);
    EXPECT_LE(h.byte_total, kHistoryMaxBytes);
}

TEST(HistoryLimitsTest, ByteTotalStopsAtZero) {
    Document doc{chars(U"a"), {}, false};
    History h;
    Change c;
    c.inserted = chars(U"a");
    h.undo_list.push_back(c);  // byte_total left at 0
    // The change has a size of 77 while the total is 0. An unsigned subtraction without a floor
    // would wrap to a huge total, and the next recording would then drop older changes for no
    // reason.
    ASSERT_TRUE(undo(h, doc));
    EXPECT_EQ(h.byte_total, 0u);
}

// A change is undone against the list it was recorded on; should the list
// be shorter, the position and the count are held to its length.
TEST(HistoryPositionsTest, StretchesPastTheEndAreClamped) {
    // Undo takes out as many elements as inserted holds and puts removed back; redo does the
    // reverse.
    struct Case {
        const char* what;
        bool use_redo;
        std::uint32_t position;
        std::vector<Element> removed, inserted;
        std::u32string expected;
    };
    // Only lengths matter, the elements found are not compared with the recorded ones. At position
    // 1 of "abc" an undo wanting to take out five elements gets the two that exist, giving "axy".
    // At position 10 the stretch becomes empty at the end, so "xy" is appended.
    const std::vector<Case> cases = {
        {"undo, position past the end", false, 10, chars(U"xy"), chars(U"ab"), U"abcxy"},
        {"undo, stretch running past the end", false, 1, chars(U"xy"), chars(U"bcdef"), U"axy"},
        {"undo, position at the end", false, 3, chars(U"x"), chars(U"z"), U"abcx"},
        {"redo, position past the end", true, 4000000000u, chars(U"zz"), chars(U"q"), U"abcq"},
        {"redo, stretch running past the end", true, 2, chars(U"cde"), chars(U"Q"), U"abQ"},
        {"redo, position far away, removing", true, 99, chars(U"abc"), {}, U"abc"},
    };
    for (const auto& c : cases) {
        Document doc{chars(U"abc"), {}, false};
        History h;
        Change change;
        change.position = c.position;
        change.removed = c.removed;
        change.inserted = c.inserted;
        if (c.use_redo)
            h.redo_list.push_back(change);
        else
            h.undo_list.push_back(change);
        ASSERT_TRUE(c.use_redo ? redo(h, doc) : undo(h, doc)) << c.what;
        EXPECT_EQ(dump(doc.elements), dump(chars(c.expected))) << c.what;
        EXPECT_TRUE(doc.modified) << c.what;
    }
}

// The stored run R of three members (the first keeping the record) between
// two plain elements, and a second run S after it.
std::vector<Element> with_runs() {
    // Indexes used by the cases below: p is 0, the first run is 1 to 3, q is 4 and the second run
    // is 5 and 6.
    return {chr('p'), member('r', 0, {1, 2, 3}), member('s', 0), member('t', 0),
            chr('q'), member('u', 1, {4, 5}),    member('v', 1)};
}

// Undo and redo replace a stretch the way edits do: a run that the stretch
// cuts loses its id and kept bytes in every member; runs it only touches,
// or lies wholly around, stay as they were.
TEST(HistoryRunTest, ReplacedStretchDissolvesTheRunsItCuts) {
    struct Case {
        const char* what;
        std::uint32_t position;
        std::size_t count;  // elements the undo takes out
        std::vector<Element> put_back;
        std::string expected;
    };
    // A run is cut when some of its members remain beside the replaced stretch, or when something
    // is put between them. Taking out t, q and u from index 3 cuts both runs, so r, s and v lose
    // their ids and kept bytes. Inserting at 1 or 4 merely touches the first run and leaves it
    // whole.
    const std::vector<Case> cases = {
        {"inside a run, nothing taken out", 2, 0, chars(U"X"), "p r X s t q u#1{0405} v#1{} "},
        {"the run's last member taken out", 3, 1, {}, "p r s q u#1{0405} v#1{} "},
        {"the run's first member taken out", 1, 1, {}, "p s t q u#1{0405} v#1{} "},
        {"from before the run into it", 0, 2, chars(U"X"), "X s t q u#1{0405} v#1{} "},
        {"from inside one run into the next", 3, 3, {}, "p r s v "},
        {"at the run's start", 1, 0, chars(U"X"), "p X r#0{010203} s#0{} t#0{} q u#1{0405} v#1{} "},
        {"at the run's end", 4, 0, chars(U"X"), "p r#0{010203} s#0{} t#0{} X q u#1{0405} v#1{} "},
        {"the whole run", 1, 3, chars(U"X"), "p X q u#1{0405} v#1{} "},
        {"between two runs", 4, 1, chars(U"X"), "p r#0{010203} s#0{} t#0{} X u#1{0405} v#1{} "},
    };
    for (const auto& c : cases) {
        // Each case is driven through both directions, since the same replacement serves undo and
        // redo with the two sides exchanged.
        for (const bool use_redo : {false, true}) {
            Document doc{with_runs(), {}, false};
            History h;
            Change change;
            change.position = c.position;
            // Copied from the document itself, so that the change describes exactly the elements
            // it is going to take out.
            std::vector<Element> taken(doc.elements.begin() + c.position,
                                       doc.elements.begin() + static_cast<std::ptrdiff_t>(c.position + c.count));
            (use_redo ? change.removed : change.inserted) = taken;
            (use_redo ? change.inserted : change.removed) = c.put_back;
            if (use_redo)
                h.redo_list.push_back(change);
            else
                h.undo_list.push_back(change);
            ASSERT_TRUE(use_redo ? redo(h, doc) : undo(h, doc));
            EXPECT_EQ(dump(doc.elements), c.expected) << c.what << (use_redo ? " (redo)" : " (undo)");
        }
    }
}

// Taking one member out of a run by undo leaves the list an edit would
// leave; undoing a removal brings the whole run back with its record.
TEST(HistoryRunTest, MatchesTheEditsAndRestoresWholeRuns) {
    Document doc{with_runs(), {}, false};
    History h;
    Change typed;
    // Stands for the typing of t, the last member of the first run. Undoing it takes out index 3,
    // which must leave the same list as remove_element at that index.
    typed.position = 3;
    typed.inserted = ElementStore{doc.elements[3]};
    h.undo_list.push_back(typed);
    Document edited = doc;
    remove_element(edited, 3);
    undo(h, doc);
    EXPECT_EQ(dump(doc.elements), dump(edited.elements));

    Document original{with_runs(), {}, false};
    History h2;
    const auto before = original.elements;
    remove_element(original, 2);
    // Removing s dissolves its run, so r and t change as well. The recorded stretch is therefore
    // r, s, t against plain r, t, although one element was deleted.
    record_change(h2, before, original.elements, at(2), at(2));
    EXPECT_EQ(h2.undo_list.back().removed.size(), 3u);  // the whole run R
    undo(h2, original);
    // Compared as elements, which also proves that the run ids and the first member's kept bytes
    // came back.
    EXPECT_TRUE(original.elements == with_runs()) << dump(original.elements);
    redo(h2, original);
    Document removed{with_runs(), {}, false};
    remove_element(removed, 2);
    // Redo must end in the dissolved state again, the same as a fresh removal from an untouched
    // list.
    EXPECT_TRUE(original.elements == removed.elements) << dump(original.elements);
}

}  // namespace
}  // namespace vt
