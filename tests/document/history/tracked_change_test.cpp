#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

const CursorState kStart{std::nullopt, 0};

// Plain words, bold codes and WPU8 text records (stored runs).
Bytes area_with_runs(std::mt19937& rng) {
    Bytes out;
    const Bytes run = write_wpu8(1, "\u4E2D\u6587\u6587").value();
    for (int word = 0; word < 60; ++word) {
        if (rng() % 6 == 0) out.insert(out.end(), run.begin(), run.end());
        if (rng() % 9 == 0) out.insert(out.end(), {0xC3, 0x0C, 0xC3});
        const std::size_t len = 1 + rng() % 4;
        // Few letters, so that equal neighbours are common.
        for (std::size_t i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>('a' + rng() % 3));
        out.push_back(' ');
    }
    return out;
}

void expect_same_change(const Change& a, const Change& b, const std::string& what) {
    EXPECT_EQ(a.position, b.position) << what;
    EXPECT_EQ(a.removed, b.removed) << what;
    EXPECT_EQ(a.inserted, b.inserted) << what;
    EXPECT_EQ(a.before, b.before) << what;
    EXPECT_EQ(a.after, b.after) << what;
}

// One key of the editor: one or several edits at random places (typing,
// deleting, typeover, a replace-all), possibly none.
void random_key(std::mt19937& rng, Document& d) {
    const std::size_t edits = rng() % 4;
    for (std::size_t e = 0; e < edits; ++e) {
        const std::size_t n = d.elements.size();
        const std::size_t at = rng() % (n + 1);
        switch (rng() % 5) {
            case 0: insert_text(d, at, std::string(1, static_cast<char>('a' + rng() % 3))); break;
            case 1: remove_element(d, at); break;
            case 2: insert_text(d, at, "\u4E2D"); break;
            case 3: insert_wp_character(d, at, 1, 0x29); break;
            default: insert_element(d, at, element_kind::Attribute{true, 9, 12}); break;
        }
    }
}

// Random keys recorded two ways: from whole copies of the list before and
// after (record_change), and from the stretch the store tracked
// (record_document_change). The records, the lists after every undo and
// redo, the byte totals and the bytes a save writes are the same.
TEST(TrackedChange, RecordsWhatComparingTheWholeListsRecords) {
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        const Bytes area = area_with_runs(rng);
        Document compared = decode_code_stream(area, {}, 0);
        Document tracked = compared;
        History compared_history;
        History tracked_history;
        for (int step = 0; step < 120; ++step) {
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const std::uint32_t action = rng() % 8;
            if (action == 0) {
                EXPECT_EQ(undo(compared_history, compared), undo(tracked_history, tracked)) << what;
            } else if (action == 1) {
                EXPECT_EQ(redo(compared_history, compared), redo(tracked_history, tracked)) << what;
            } else {
                const std::uint32_t key_seed = static_cast<std::uint32_t>(rng());
                const CursorState after{std::nullopt, static_cast<std::uint32_t>(step)};
                const ElementStore before = compared.elements;
                std::mt19937 key_rng(key_seed);
                random_key(key_rng, compared);
                record_change(compared_history, before, compared.elements, kStart, after);

                begin_change(tracked);
                key_rng.seed(key_seed);
                random_key(key_rng, tracked);
                record_document_change(tracked_history, tracked, kStart, after);
            }
            ASSERT_TRUE(compared.elements == tracked.elements) << what;
            ASSERT_EQ(compared_history.undo_list.size(), tracked_history.undo_list.size()) << what;
            ASSERT_EQ(compared_history.redo_list.size(), tracked_history.redo_list.size()) << what;
            if (!compared_history.undo_list.empty()) {
                expect_same_change(compared_history.undo_list.back(), tracked_history.undo_list.back(), what);
            }
            EXPECT_EQ(compared_history.byte_total, tracked_history.byte_total) << what;
        }
        // The bytes a save writes: from the store as it is, and from a plain
        // list of the same elements.
        for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
            const auto from_store = encode_elements(tracked.elements, policy);
            const auto from_list = encode_elements(ElementStore(tracked.elements.to_vector()), policy);
            ASSERT_EQ(from_store.has_value(), from_list.has_value()) << seed;
            if (from_store) {
                EXPECT_EQ(*from_store, *from_list) << seed;
            }
        }
    }
}

// The cases the history is known by, recorded from the tracked stretch.
TEST(TrackedChange, EqualNeighboursAndDissolvedRunsShapeTheChange) {
    History h;
    Document d{std::vector<Element>{Element(char_kind(U'A')), Element(char_kind(U'B'))}, {}, false};
    begin_change(d);
    insert_text(d, 1, "B");  // A B becomes A B B: one B at position 2
    record_document_change(h, d, kStart, kStart);
    ASSERT_EQ(h.undo_list.size(), 1u);
    EXPECT_EQ(h.undo_list.back().position, 2u);
    EXPECT_TRUE(h.undo_list.back().removed.empty());
    EXPECT_EQ(h.undo_list.back().inserted, std::vector<Element>{Element(char_kind(U'B'))});

    begin_change(d);
    insert_text(d, 0, "x");
    remove_element(d, 0);  // back as it was: nothing to record
    record_document_change(h, d, kStart, kStart);
    EXPECT_EQ(h.undo_list.size(), 1u);

    // Typing inside a stored run dissolves the whole run: the change covers it.
    const Bytes run = write_wpu8(1, "\u4E2D\u6587\u5B57").value();
    Bytes area = {'a', 'b'};
    area.insert(area.end(), run.begin(), run.end());
    area.push_back('c');
    Document r = decode_code_stream(area, {}, 0);
    ASSERT_EQ(r.elements.size(), 6u);
    begin_change(r);
    insert_text(r, 3, "x");
    History rh;
    record_document_change(rh, r, kStart, kStart);
    ASSERT_EQ(rh.undo_list.size(), 1u);
    EXPECT_EQ(rh.undo_list.back().position, 2u);
    EXPECT_EQ(rh.undo_list.back().removed.size(), 3u);
    EXPECT_EQ(rh.undo_list.back().inserted.size(), 4u);
    ASSERT_TRUE(undo(rh, r));
    EXPECT_TRUE(r.elements == decode_code_stream(area, {}, 0).elements);

    // Not started: nothing is recorded.
    insert_text(r, 0, "y");
    record_document_change(rh, r, kStart, kStart);
    EXPECT_TRUE(rh.undo_list.empty());
}

// A long text of words and line feeds: a paste, inserted as stretches of
// one shared copy.
std::string long_text(std::size_t size, std::string_view extra = {}) {
    std::string out;
    while (out.size() < size) {
        out += "lorem ipsum dolor";
        out += extra;
        out += '\n';
    }
    return out;
}

// Long edits of a decoded document (whose text is plain stretches of the
// file's bytes) record changes that share the stretches instead of holding
// an element for each character; undo and redo put the stretches back the
// same way. The records equal those of comparing whole lists, undo gives
// back a document that still encodes as the file's bytes, and redo the list
// after the edit.
TEST(TrackedChange, LongEditsShareTheStretchesTheyRecord) {
    Bytes area;
    for (int paragraph = 0; paragraph < 400; ++paragraph) {
        const std::string words = "Plain words of a paragraph, ";
        area.insert(area.end(), words.begin(), words.end());
        area.insert(area.end(), {0xC3, 0x0C, 0xC3});
        area.insert(area.end(), {'b', 'o', 'l', 'd'});
        area.insert(area.end(), {0xC4, 0x0C, 0xC4});
        area.insert(area.end(), {' ', 'e', 'n', 'd', '.', 0x0D, 0x0A});
    }
    struct Case {
        const char* what;
        std::function<void(Document&)> edit;
        // At most this many pieces in the change's two stretches: a few for
        // each code the edit crosses, none for each character.
        std::size_t most_pieces;
    };
    const std::vector<Case> cases = {
        {"paste in the middle", [](Document& d) { insert_text(d, 5000, long_text(64 * 1024)); }, 4},
        {"paste at the start", [](Document& d) { insert_text(d, 0, long_text(8 * 1024)); }, 4},
        {"paste at the end", [](Document& d) { insert_text(d, d.elements.size(), long_text(8 * 1024)); }, 4},
        {"paste with characters beyond ASCII",
         [](Document& d) { insert_text(d, 777, long_text(8 * 1024, " \u00E9t\u00E9")); }, 3000},
        {"delete a long stretch", [](Document& d) { d.elements.erase(1000, 12000); }, 2000},
        {"delete, then paste in its place",
         [](Document& d) {
             d.elements.erase(100, 9000);
             insert_text(d, 100, long_text(16 * 1024));
         },
         2000},
        {"paste, then delete across its end",
         [](Document& d) {
             insert_text(d, 300, long_text(16 * 1024));
             d.elements.erase(10000, 20000);
         },
         2000},
    };
    const Document original = decode_code_stream(area, {}, 0);
    ASSERT_TRUE(encodes_as(original.elements, SavePolicy::UnicodeAndOriginals, area));
    for (const Case& c : cases) {
        Document d = original;
        begin_change(d);
        c.edit(d);
        History tracked;
        record_document_change(tracked, d, kStart, kStart);
        const ElementStore after = d.elements;

        Document compared = original;
        c.edit(compared);
        History whole;
        record_change(whole, original.elements, compared.elements, kStart, kStart);
        ASSERT_EQ(tracked.undo_list.size(), 1u) << c.what;
        ASSERT_EQ(whole.undo_list.size(), 1u) << c.what;
        const Change& change = tracked.undo_list.back();
        expect_same_change(whole.undo_list.back(), change, c.what);
        EXPECT_EQ(tracked.byte_total, whole.byte_total) << c.what;
        EXPECT_EQ(tracked.byte_total, change_size(change.removed.to_vector(), change.inserted.to_vector())) << c.what;
        EXPECT_LE(change.removed.piece_count() + change.inserted.piece_count(), c.most_pieces) << c.what;
        EXPECT_LE(whole.undo_list.back().removed.piece_count() + whole.undo_list.back().inserted.piece_count(),
                  c.most_pieces)
            << c.what;

        ASSERT_TRUE(undo(tracked, d)) << c.what;
        EXPECT_TRUE(d.elements == original.elements) << c.what;
        EXPECT_TRUE(encodes_as(d.elements, SavePolicy::UnicodeAndOriginals, area)) << c.what;
        EXPECT_LE(d.elements.piece_count(), original.elements.piece_count() + 4) << c.what;
        ASSERT_TRUE(redo(tracked, d)) << c.what;
        EXPECT_TRUE(d.elements == after) << c.what;
        EXPECT_FALSE(encodes_as(d.elements, SavePolicy::UnicodeAndOriginals, area)) << c.what;
        EXPECT_EQ(tracked.byte_total, whole.byte_total) << c.what;
    }
}

}  // namespace
}  // namespace vt
