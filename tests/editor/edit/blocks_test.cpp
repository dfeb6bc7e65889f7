/*
 * Tests copying, pasting and removing stretches of elements, chiefly what happens to runs:
 * neighbouring elements that share a run id. A run that stays whole keeps its grouping, while one
 * that is cut loses its id and its kept bytes on the members that remain. The helpers runs and
 * kept turn a document into one short string, so that a single comparison covers its elements. The
 * last tests turn to attribute state and to the block buffer built on these edits.
 */
#include "editor/edit/blocks.hpp"

#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"

namespace vt {
namespace {

using test::fixture_document;

// The run id of each element, "-" for none.
std::string runs(const Document& document) {
    std::string out;
    for (const Element& element : document.elements) {
        out += element.run_group ? std::to_string(*element.run_group) : "-";
    }
    return out;
}
// Which elements keep bytes.
std::string kept(const Document& document) {
    std::string out;
    for (const Element& element : document.elements) out += element.source_bytes ? "k" : "-";
    return out;
}

TEST(Blocks, CopiesKeepOnlyRunsWhollyInside) {
    const Document document = fixture_document("x{abc}y{de}");
    // Bounds are half-open: 0 to 5 takes x, a, b, c and y, and leaves out the run {de} at 5 and 6.
    const Document inside = copy_elements(document, 0, 5);
    EXPECT_EQ(runs(inside), "-111-");
    EXPECT_EQ(kept(inside), "-kkk-");  // the run's later members keep empty bytes
    // Both runs reach outside: neither keeps its id or bytes.
    const Document cut = copy_elements(document, 2, 6);
    EXPECT_EQ(runs(cut), "----");
    EXPECT_EQ(kept(cut), "----");
    EXPECT_EQ(runs(copy_elements(document, 5, 7)), "22");
    EXPECT_TRUE(cut.modified);
    // The document is not touched; out-of-range bounds are clamped.
    EXPECT_EQ(runs(document), "-111-22");
    EXPECT_EQ(copy_elements(document, 6, 100).elements.size(), 1u);
    EXPECT_TRUE(copy_elements(document, 5, 2).elements.empty());
}

// A pasted run gets an id not in use in the target: 2 beside run 1, and 0 where no run is left. At
// position 2 of {abc} the old run is cut and dissolves, which is why the pasted one starts from 0
// there.
TEST(Blocks, PasteDissolvesOnlyACutRunAndRenumbers) {
    const Document clip = fixture_document("{pq}r");
    Document start = fixture_document("{abc}");
    EXPECT_EQ(paste_clip(start, 0, clip), 3u);
    EXPECT_EQ(runs(start), "22-111");
    Document end = fixture_document("{abc}");
    paste_clip(end, 3, clip);
    EXPECT_EQ(runs(end), "11122-");
    Document inside = fixture_document("{abc}");
    paste_clip(inside, 2, clip);
    EXPECT_EQ(runs(inside), "--00--");
    EXPECT_TRUE(inside.modified);
    // Twice: two different runs.
    Document twice = fixture_document("x");
    paste_clip(twice, 1, clip);
    paste_clip(twice, 4, clip);
    EXPECT_EQ(runs(twice), "-00-11-");
    Document empty = fixture_document("x");
    EXPECT_EQ(paste_clip(empty, 1, Document{}), 0u);
    EXPECT_FALSE(empty.modified);
}

TEST(Blocks, RemovalDissolvesTheRunsItCuts) {
    Document document = fixture_document("{ab}{cd}{ef}");
    // Takes b, c, d and e. The a and f left over each belonged to a run that lost a member, so
    // neither keeps its id.
    remove_elements(document, 1, 5);
    EXPECT_EQ(runs(document), "--");
    EXPECT_EQ(kept(document), "--");
    Document whole = fixture_document("x{ab}{cd}");
    remove_elements(whole, 1, 3);
    // The surviving run keeps its id 2; removal does not renumber.
    EXPECT_EQ(runs(whole), "-22");
    EXPECT_TRUE(whole.modified);
    Document nothing = fixture_document("ab");
    remove_elements(nothing, 2, 2);
    EXPECT_FALSE(nothing.modified);
}

// Codes before the index count, not the one at it: at 3 the Bold Off itself is still ahead, so
// bold is active, and at 4 it has ended. An index past the end reads the state at the end.
TEST(Blocks, AttributeActiveAt) {
    const Document document = fixture_document("a[Bold On]b[Bold Off]c[Italics On]d");
    EXPECT_FALSE(attribute_active_at(document, 0, 9, 12));
    EXPECT_TRUE(attribute_active_at(document, 3, 9, 12));
    EXPECT_FALSE(attribute_active_at(document, 4, 9, 12));
    EXPECT_TRUE(attribute_active_at(document, 100, 7, 8));
}

TEST(Blocks, BlockToBuffer) {
    test::EditorRun run("a[<]bc[|]d");
    EditorState& state = run.state();
    block_to_buffer(state, false, false);
    EXPECT_EQ(state.block_buffer.elements.size(), 2u);
    EXPECT_TRUE(state.pending_block_paste);
    EXPECT_FALSE(state.block_anchor);
    EXPECT_EQ(state.status, kBlockBufferStatus);
    // No block, or an empty one: nothing, no status.
    state.status = "before";
    // The copy above cleared the anchor, so this call finds no block; the next one finds an anchor
    // equal to the cursor.
    block_to_buffer(state, false, true);
    state.block_anchor = state.cursor;
    block_to_buffer(state, true, true);
    EXPECT_EQ(state.status, "before");
    EXPECT_EQ(state.block_buffer.elements.size(), 2u);
    // Append adds to the buffer and waits for no Enter; cut deletes into Undelete.
    state.block_anchor = 0;
    // Marks just the a, so the buffer grows from 2 elements to 3. An anchor of 0 is a real
    // position, distinct from having no anchor.
    state.cursor = 1;
    block_to_buffer(state, true, true);
    EXPECT_EQ(state.block_buffer.elements.size(), 3u);
    EXPECT_FALSE(state.pending_block_paste);
    EXPECT_EQ(run.document(), "[|]bcd");
    EXPECT_EQ(state.deletions.size(), 1u);
}

}  // namespace
}  // namespace vt
