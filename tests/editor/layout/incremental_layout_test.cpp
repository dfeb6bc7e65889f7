// An edit laid out from where it begins until the layout meets its old state
// gives exactly what laying the whole edited document out gives; laid out
// lazily in small batches, the part laid out is the whole layout's start
// and the layout extended to the end is the whole layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "document/model/edits.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {
namespace {

// Pieces documents are made of: words, spaces, breaks, attributes, tabs,
// alignment, indents, notes, a small table.
const std::vector<std::string> kPieces = {
    "lorem",
    "ipsum ",
    " ",
    "dolor sit amet ",
    "[HRt]",
    "[SRt]",
    "[SPg]",
    "[HRt-SPg]",
    "[Dormant HRt]",
    "[Code]",
    "[HPg]",
    "[Bold On]",
    "[Bold Off]",
    "[Large On]x[Large Off]",
    "[Tab: Auto]",
    "[Flsh Rgt]",
    "[Center]",
    "[Just: Center]",
    "[Just: Left]",
    "[Indent: 2\"]",
    "[L/R Indent: 3\"]",
    "[End Indent]",
    "[Footnote 7: n]",
    "verylongwordwithoutanyspacesatall",
    "[Tbl Def 1200 2400][Row][Cell 0]a b[HRt]c[Cell 1]d[Table Off]",
    "\xe6\x97\xa5\xe6\x9c\xac",
    "[Small Caps On]ab[Small Caps Off]",
    "[Equation: x^2]",
};

// The Equation elements on rows [first, last], found by walking the whole
// element list.
std::vector<std::size_t> objects_by_walk(const Document& document, const FlatLayout& flat, std::uint32_t first,
                                         std::uint32_t last) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const std::uint32_t row = flat.positions[i].row;
        if (std::holds_alternative<element_kind::Equation>(document.elements[i].kind) && first <= row && row <= last) {
            out.push_back(i);
        }
    }
    return out;
}

Document random_document(std::mt19937& random, std::size_t pieces) {
    std::string notation;
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    for (std::size_t i = 0; i < pieces; ++i) notation += kPieces[pick(random)];
    return test::fixture_document(notation);
}

// The lazily laid-out part is the start of the whole layout.
void expect_start_of(const ScreenLayout& lazy, const FlatLayout& whole, const std::string& where) {
    const FlatLayout part = lazy.flatten();
    ASSERT_LE(part.lines.size(), whole.lines.size()) << where;
    ASSERT_LE(part.positions.size(), whole.positions.size()) << where;
    EXPECT_TRUE(std::equal(part.lines.begin(), part.lines.end(), whole.lines.begin())) << where;
    EXPECT_TRUE(std::equal(part.positions.begin(), part.positions.end(), whole.positions.begin())) << where;
    EXPECT_TRUE(std::equal(part.styles.begin(), part.styles.end(), whole.styles.begin())) << where;
    if (lazy.pending()) {
        EXPECT_EQ(lazy.position(lazy.element_count()).row, lazy.line_count()) << where;
    }
}

// `batch`: lay out lazily in batches of that many chunks (0: whole).
void check_edits(bool text_sizing, std::uint32_t width, unsigned seed, std::size_t pieces = 60,
                 std::size_t batch = 0) {
    std::mt19937 random(seed);
    Document document = random_document(random, pieces);
    LayoutSettings settings;
    settings.width = width;
    settings.text_sizing = text_sizing;
    ScreenLayout incremental;
    if (batch > 0) incremental.set_chunks_per_batch(batch);
    incremental.rebuild(document, settings);
    for (int step = 0; step < 60; ++step) {
        const std::size_t size = document.elements.size();
        std::uniform_int_distribution<std::size_t> at(0, size);
        // Every fourth edit at the end, where look-aheads run out.
        const std::size_t position = step % 4 == 0 ? size : at(random);
        std::size_t removed = 0;
        std::size_t inserted = 0;
        if (random() % 2 == 0 && position < size) {
            removed = std::min<std::size_t>(1 + random() % 8, size - position);
            document.elements.erase(position, position + removed);
        }
        if (random() % 3 != 0) {
            const Document piece = random_document(random, 1 + random() % 2);
            inserted = piece.elements.size();
            document.elements.insert(position, piece.elements);
        }
        incremental.update(document, settings, {position, removed, inserted});
        ScreenLayout whole;
        whole.rebuild(document, settings);
        const FlatLayout flat = whole.flatten();
        if (batch > 0) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            // Part laid out after the edit, a batch or two more, or all.
            ASSERT_NO_FATAL_FAILURE(expect_start_of(incremental, flat, where));
            if (step % 3 == 0) (void)incremental.extend_batch(document, settings);
            if (step % 3 == 1) incremental.extend(document, settings, random() % (document.elements.size() + 1), 0);
            ASSERT_NO_FATAL_FAILURE(expect_start_of(incremental, flat, where));
            if (step % 3 != 2) continue;
            incremental.extend(document, settings, document.elements.size(), whole.line_count());
            EXPECT_FALSE(incremental.pending()) << where;
        }
        ASSERT_EQ(incremental.flatten(), flat)
            << "seed " << seed << " step " << step << ": " << test::fixture_text(document);
        const std::uint32_t lines = whole.line_count();
        for (const auto& [first, last] :
             {std::pair{0u, lines}, std::pair{lines / 3, lines / 2}, std::pair{lines, lines}}) {
            ASSERT_EQ(incremental.objects_between(first, last), objects_by_walk(document, flat, first, last))
                << "seed " << seed << " step " << step << " rows " << first << "-" << last;
        }
    }
}

TEST(IncrementalLayout, MatchesTheWholeLayoutAfterRandomEdits) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        check_edits(false, 20 + seed * 5, seed);
        check_edits(true, 30, seed + 100);
    }
    // Documents of several hundred chunks, kept in several blocks.
    check_edits(false, 20, 77, 1500);
    check_edits(true, 25, 78, 1500);
    // Laid out lazily, a few chunks at a time.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        check_edits(false, 20 + seed * 5, seed + 200, 400, 3);
        check_edits(true, 30, seed + 300, 400, 2);
    }
}

TEST(IncrementalLayout, AnEditFarFromTheEndLaysOutOnlyNearby) {
    // Many short paragraphs: a letter typed in one of them leaves the other
    // chunks as they were (the same objects).
    std::string notation;
    for (int i = 0; i < 200; ++i) notation += "a paragraph of a few words[HRt]";
    Document document = test::fixture_document(notation);
    LayoutSettings settings;
    settings.width = 80;
    ScreenLayout layout;
    layout.rebuild(document, settings);
    const std::size_t chunks = layout.chunk_count();
    insert_text(document, 100 * 27 + 3, "x");
    layout.update(document, settings, {100 * 27 + 3, 0, 1});
    EXPECT_EQ(layout.chunk_count(), chunks);
    ScreenLayout whole;
    whole.rebuild(document, settings);
    EXPECT_EQ(layout.flatten(), whole.flatten());
}

TEST(IncrementalLayout, WrappedLinesAreChunksOfTheirOwn) {
    std::string paragraph;
    for (int i = 0; i < 400; ++i) paragraph += "word ";
    const Document document = test::fixture_document(paragraph);
    LayoutSettings settings;
    settings.width = 78;  // lines of 15 words and a blank: none ends at the width
    ScreenLayout layout;
    layout.rebuild(document, settings);
    EXPECT_EQ(layout.chunk_count(), layout.line_count());
}

}  // namespace
}  // namespace vt
