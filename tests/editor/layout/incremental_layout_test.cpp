// An edit laid out from where it begins until the layout meets its old state
// gives exactly what laying the whole edited document out gives; laid out
// lazily in small batches, the part laid out is the whole layout's start
// and the layout extended to the end is the whole layout. Chunks that drop
// their cells keep exact rows and lay out again as they were, also after
// edits before and inside them.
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

// Lays out everything left: gaps and the open tail.
void fill_all(ScreenLayout& layout, const Document& document, const LayoutSettings& settings) {
    while (layout.extend_batch(document, settings)) {}
}

// `batch`: lay out lazily in batches of that many chunks (0: whole).
// `jumps`: before each edit, lay out around a random place (leaving gaps),
// and lay everything out only before comparing. `drops`: before each edit,
// drop the cells of all but a few random rows and bring a random place back.
// Gives whether a jump left a gap.
bool check_edits(bool text_sizing, std::uint32_t width, unsigned seed, std::size_t pieces = 60,
                 std::size_t batch = 0, bool jumps = false, bool drops = false) {
    bool gaps = false;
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
        if (jumps) {
            const std::size_t place = step % 5 == 0 ? size : at(random);
            incremental.cover(document, settings, place, static_cast<std::uint32_t>(random() % 4),
                              static_cast<std::uint32_t>(random() % 4));
            EXPECT_TRUE(incremental.laid_out(place)) << "seed " << seed << " step " << step;
            gaps = gaps || incremental.gap_count() > 0;
        }
        if (drops) {
            const std::uint32_t first = static_cast<std::uint32_t>(random() % (incremental.line_count() + 1));
            incremental.drop_far(first, first + static_cast<std::uint32_t>(random() % 6));
            const std::size_t place = at(random);
            const bool exact = !incremental.pending();
            const std::uint32_t lines = incremental.line_count();
            incremental.cover(document, settings, place, static_cast<std::uint32_t>(random() % 4),
                              static_cast<std::uint32_t>(random() % 4));
            EXPECT_TRUE(incremental.laid_out(place)) << "seed " << seed << " step " << step;
            // Dropped cells keep exact rows: laying them out again adds none.
            if (exact) {
                EXPECT_EQ(incremental.line_count(), lines) << "seed " << seed << " step " << step;
            }
        }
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
        if (jumps) {
            // Filled only now and then, so that edits meet gaps.
            if (step % 3 != 2) continue;
            fill_all(incremental, document, settings);
            EXPECT_FALSE(incremental.pending());
        } else if (batch > 0) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            // Part laid out after the edit, a batch or two more, or all.
            expect_start_of(incremental, flat, where);
            if (::testing::Test::HasFatalFailure()) return gaps;
            if (step % 3 == 0) (void)incremental.extend_batch(document, settings);
            if (step % 3 == 1) incremental.extend(document, settings, random() % (document.elements.size() + 1), 0);
            expect_start_of(incremental, flat, where);
            if (::testing::Test::HasFatalFailure()) return gaps;
            if (step % 3 != 2) continue;
            incremental.extend(document, settings, document.elements.size(), whole.line_count());
            EXPECT_FALSE(incremental.pending()) << where;
        }
        const FlatLayout mine = incremental.flatten(document, settings);
        EXPECT_EQ(mine, flat) << "seed " << seed << " step " << step << ": " << test::fixture_text(document);
        if (mine != flat) return gaps;
        if (drops) {
            EXPECT_EQ(incremental.line_count(), whole.line_count());
            continue;
        }
        const std::uint32_t lines = whole.line_count();
        for (const auto& [first, last] :
             {std::pair{0u, lines}, std::pair{lines / 3, lines / 2}, std::pair{lines, lines}}) {
            EXPECT_EQ(incremental.objects_between(first, last), objects_by_walk(document, flat, first, last))
                << "seed " << seed << " step " << step << " rows " << first << "-" << last;
        }
    }
    return gaps;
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

TEST(IncrementalLayout, JumpsLeaveGapsThatFillToTheWholeLayout) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        (void)check_edits(false, 20 + seed * 5, seed + 400, 600, 2, true);
        (void)check_edits(true, 30, seed + 500, 600, 3, true);
    }
    // Documents long enough for jumps far past what is laid out.
    bool gaps = false;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        gaps = check_edits(false, 20 + seed * 7, seed + 600, 4000, 4, true) || gaps;
        gaps = check_edits(true, 30, seed + 700, 4000, 3, true) || gaps;
    }
    EXPECT_TRUE(gaps);
}

// Many paragraphs, with a justification code far from the start.
Document far_document(int paragraphs = 2000) {
    std::string notation;
    for (int i = 0; i < paragraphs; ++i) {
        if (i == 1500) notation += "[Just: Center]";
        notation += "a paragraph of [Bold On]several[Bold Off] words that wraps[SRt]at forty cells here[HRt]";
    }
    return test::fixture_document(notation);
}

TEST(IncrementalLayout, DroppedCellsComeBackAsTheyWere) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        (void)check_edits(false, 20 + seed * 5, seed + 800, 300, 0, false, true);
        (void)check_edits(true, 30, seed + 900, 300, 0, false, true);
    }
    // With jumps and lazy batches, and in documents of several blocks.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        (void)check_edits(false, 20 + seed * 7, seed + 1000, 2000, 3, true, true);
        (void)check_edits(true, 30, seed + 1100, 2000, 2, true, true);
    }
}

TEST(IncrementalLayout, DroppingKeepsOnlyTheRowsAskedForAndTheEnd) {
    std::string notation;
    for (int i = 0; i < 300; ++i) notation += "a paragraph of [Bold On]a few[Bold Off] words[HRt]";
    const Document document = test::fixture_document(notation);
    LayoutSettings settings;
    settings.width = 80;
    ScreenLayout layout;
    layout.rebuild(document, settings);
    const FlatLayout whole = layout.flatten();
    const std::size_t chunks = layout.chunk_count();
    layout.drop_far(100, 110);
    // The chunks of rows 100 to 109, and the last one, holding the end;
    // the others joined into a few gaps.
    EXPECT_EQ(layout.chunks_with_cells(), 11u);
    EXPECT_LT(layout.chunk_count(), 11u + 20u);
    EXPECT_GE(chunks, 300u);
    EXPECT_FALSE(layout.pending());
    EXPECT_EQ(layout.gap_count(), 0u);
    EXPECT_EQ(layout.line_count(), whole.lines.size());
    EXPECT_EQ(layout.position(document.elements.size()), whole.positions.back());
    EXPECT_TRUE(layout.row(5).cells.empty());
    EXPECT_EQ(layout.flatten(document, settings), whole);
    // A place far back lays out again with the rows around it.
    const std::size_t place = 10 * (document.elements.size() / 300) + 3;
    EXPECT_FALSE(layout.laid_out(place));
    layout.cover(document, settings, place, 2, 2);
    EXPECT_TRUE(layout.laid_out(place));
    EXPECT_EQ(layout.position(place), whole.positions[place]);
    EXPECT_EQ(layout.flatten(document, settings), whole);
}

TEST(IncrementalLayout, EditsBeforeAndInsideDroppedCellsLayOutWhatTheyChange) {
    std::string notation;
    for (int i = 0; i < 300; ++i) notation += "a paragraph of [Bold On]a few[Bold Off] words[HRt]";
    const Document original = test::fixture_document(notation);
    const std::size_t paragraph = original.elements.size() / 300;
    LayoutSettings settings;
    settings.width = 30;
    // Inside the kept rows, changing the state of every later paragraph;
    // inside dropped cells, lengthening a line; before them, adding a line.
    const struct {
        std::size_t position;
        const char* text;
    } edits[] = {{105 * paragraph, "[Bold On]"},
                 {105 * paragraph + 2, "[Just: Right]"},
                 {20 * paragraph + 3, "many more words than the line holds "},
                 {109 * paragraph, "a line[HRt]"},
                 {250 * paragraph + 1, "[Bold Off]"}};
    for (const auto& edit : edits) {
        Document document = original;
        ScreenLayout layout;
        layout.rebuild(document, settings);
        layout.drop_far(100, 110);
        const Document piece = test::fixture_document(edit.text);
        document.elements.insert(edit.position, piece.elements);
        layout.update(document, settings, {edit.position, 0, piece.elements.size()});
        ScreenLayout whole;
        whole.rebuild(document, settings);
        EXPECT_FALSE(layout.pending()) << edit.text;
        EXPECT_EQ(layout.line_count(), whole.line_count()) << edit.text;
        EXPECT_EQ(layout.flatten(document, settings), whole.flatten()) << edit.text;
    }
}

// The rows around the place hold what the whole layout's do, and the
// places are where the whole layout puts them in their rows.
void expect_rows_around(const ScreenLayout& layout, const ScreenLayout& whole, std::size_t place) {
    const LayoutPosition here = layout.position(place);
    const LayoutPosition there = whole.position(place);
    EXPECT_EQ(here.col, there.col) << place;
    for (int d = -5; d <= 5; ++d) {
        if (static_cast<int>(there.row) + d >= static_cast<int>(whole.line_count())) break;
        const LayoutRow mine = layout.row(static_cast<std::uint32_t>(static_cast<int>(here.row) + d));
        const LayoutRow theirs = whole.row(static_cast<std::uint32_t>(static_cast<int>(there.row) + d));
        ASSERT_EQ(mine.cells.size(), theirs.cells.size()) << place << " " << d;
        for (std::size_t c = 0; c < mine.cells.size(); ++c) {
            EXPECT_EQ(mine.cells[c].ch, theirs.cells[c].ch);
            EXPECT_EQ(mine.cells[c].col, theirs.cells[c].col);
            EXPECT_EQ(mine.element_base + mine.cells[c].element, theirs.element_base + theirs.cells[c].element);
        }
        EXPECT_EQ(layout.style(mine.element_base), whole.style(mine.element_base)) << place << " " << d;
    }
}

TEST(IncrementalLayout, AJumpLaysOutNearThePlaceInTheStateThere) {
    const Document document = far_document();
    LayoutSettings settings;
    settings.width = 40;
    ScreenLayout whole;
    whole.rebuild(document, settings);
    ScreenLayout layout;
    layout.set_chunks_per_batch(4);
    layout.rebuild(document, settings);
    const std::size_t end = document.elements.size();
    for (const std::size_t place : {end, end / 2, end - 100, std::size_t{5000}}) {
        layout.cover(document, settings, place, 10, 10);
        ASSERT_TRUE(layout.laid_out(place)) << place;
        EXPECT_TRUE(layout.pending());
        EXPECT_GT(layout.gap_count(), 0u);
        expect_rows_around(layout, whole, place);
    }
    // Far less than the whole document was laid out.
    EXPECT_LT(layout.chunk_count(), whole.chunk_count() / 4);
    fill_all(layout, document, settings);
    EXPECT_EQ(layout.gap_count(), 0u);
    EXPECT_EQ(layout.flatten(), whole.flatten());
}

// Jumps work out the state at their place from the codes' state noted
// before it: by the slices, or along an earlier jump; an edit forgets what
// it changed.
TEST(IncrementalLayout, AJumpAfterAnEditTakesTheEditedCodesState) {
    Document document = far_document(3000);
    ASSERT_GT(document.elements.size(), 2 * ScreenLayout::kCheckpointElements);
    LayoutSettings settings;
    settings.width = 40;
    ScreenLayout layout;
    layout.set_chunks_per_batch(4);
    layout.rebuild(document, settings);
    while (layout.scan_codes(document)) {}
    EXPECT_FALSE(layout.codes_pending());
    // Each edit is near the start; the slices note the state again after
    // the first only.
    const struct {
        std::size_t position;
        const char* text;
        bool scan;
    } edits[] = {{7, "[Bold On]", true}, {30, "[Just: Right]", false}, {3, "[Bold Off]", false}};
    for (const auto& edit : edits) {
        const Document piece = test::fixture_document(edit.text);
        document.elements.insert(edit.position, piece.elements);
        layout.update(document, settings, {edit.position, 0, piece.elements.size()});
        EXPECT_TRUE(layout.codes_pending());
        if (edit.scan) {
            while (layout.scan_codes(document)) {}
        }
        ScreenLayout whole;
        whole.rebuild(document, settings);
        const std::size_t end = document.elements.size();
        for (const std::size_t place : {end - 10, end / 2, end / 3 * 2}) {
            layout.cover(document, settings, place, 6, 6);
            ASSERT_TRUE(layout.laid_out(place)) << edit.text << " " << place;
            expect_rows_around(layout, whole, place);
        }
    }
    fill_all(layout, document, settings);
    ScreenLayout whole;
    whole.rebuild(document, settings);
    EXPECT_EQ(layout.flatten(document, settings), whole.flatten());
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
