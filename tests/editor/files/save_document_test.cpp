// Taking over the document a save produced: the undo history survives only
// while the element list keeps its length, and the caches keep what lies
// outside the stretch where the saved list differs.
#include "editor/files/save_document.hpp"

#include <gtest/gtest.h>

#include "document/history/history.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/changed_stretch.hpp"
#include "editor/harness/fixture_notation.hpp"

namespace vt::test {
namespace {

// Each case starts from four elements, the cursor at 3 and one recorded change, then adopts a list
// of four, two or five elements without naming a stretch.
TEST(AdoptSavedDocument, HistoryIsClearedWhenTheElementCountChanges) {
    struct Case {
        const char* name;
        const char* saved;
        bool history_kept;
        std::size_t cursor;
    };
    // With "ab" the cursor at 3 would lie past the end of two elements, so it comes down to 2;
    // with "abcde" position 3 still exists and stays.
    const std::vector<Case> cases{
        {"same count keeps the history", "abcd", true, 3},
        {"fewer elements clear it and clamp the cursor", "ab", false, 2},
        {"more elements clear it", "abcde", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.document.document = parse_fixture("abcd").document;
        state.document.document.modified = true;
        state.cursor = 3;
        // An empty store as the state before gives the undo list an entry to lose; without one,
        // the cases that expect a cleared history would pass whatever the adoption did.
        record_change(state.history, ElementStore{}, state.document.document.elements, {}, {});
        ASSERT_FALSE(state.history.undo_list.empty());
        const std::uint64_t generation = state.document_generation;
        LoadedDocument saved;
        saved.document = parse_fixture(c.saved).document;
        // Set on both documents, so the unmodified state checked below can only come from the
        // adoption itself.
        saved.document.modified = true;
        adopt_saved_document(state, std::move(saved));
        EXPECT_EQ(!state.history.undo_list.empty(), c.history_kept);
        EXPECT_FALSE(state.document.document.modified);
        EXPECT_EQ(state.cursor, c.cursor);
        // Without a stretch the generation goes up by one even where the count, and with it the
        // history, is kept.
        EXPECT_EQ(state.document_generation, generation + 1);
    }
}

TEST(AdoptSavedDocument, AStretchIsNotedForTheCaches) {
    EditorState state;
    state.document.document = parse_fixture("abcd").document;
    const std::uint64_t generation = state.document_generation;
    // Taken before the adoption, because the change log is asked below for what changed since this
    // revision.
    const std::uint64_t revision = state.document.document.revision();
    LoadedDocument saved;
    saved.document = parse_fixture("abXcd").document;
    // At position 2 no element goes and one comes in, which turns "abcd" into "abXcd".
    adopt_saved_document(state, std::move(saved), EditedStretch{2, 0, 1});
    EXPECT_EQ(state.document_generation, generation);
    EXPECT_EQ(fixture_text(state.document.document), "abXcd");
    EXPECT_EQ(state.change_log.since(revision, state.document.document.revision()), (EditedStretch{2, 0, 1}));

    // Other initial codes change the start of every page: a whole new document.
    LoadedDocument coded;
    coded.document = parse_fixture("abXcd").document;
    // The text equals what is now open and the stretch is empty, so the initial codes alone must
    // raise the generation.
    coded.document.initial_codes = {FormatCode{Bytes{0xC0}, {}}};
    adopt_saved_document(state, std::move(coded), EditedStretch{0, 0, 0});
    EXPECT_EQ(state.document_generation, generation + 1);
}

TEST(ChangedStretch, WhereTwoListsDiffer) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        // Start, elements taken out of `before`, elements put in from `after`: "abcd" to "abcX" is
        // {3, 1, 1}.
        EditedStretch stretch;
    };
    // Equal lists give an empty stretch at their end, not at 0. For "aaa" and "aaaa" the common
    // start uses up all three letters, so no common end is left to count and one insertion at 3
    // remains.
    const std::vector<Case> cases{
        {"the same", "abc", "abc", {3, 0, 0}},
        {"both empty", "", "", {0, 0, 0}},
        {"inserted inside", "abcd", "abXYcd", {2, 0, 2}},
        {"removed at the start", "abcd", "cd", {0, 2, 0}},
        {"replaced at the end", "abcd", "abcX", {3, 1, 1}},
        {"repeated letters do not overlap the common ends", "aaa", "aaaa", {3, 0, 1}},
        {"all different", "abc", "xyz", {0, 3, 3}},
        {"from nothing", "", "ab", {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementStore before = parse_fixture(c.before).document.elements;
        const ElementStore after = parse_fixture(c.after).document.elements;
        EXPECT_EQ(changed_stretch(before, after), c.stretch);
    }
}

TEST(ChangedStretch, KeptBytesAndRunIdsDoNotCount) {
    ElementStore before = parse_fixture("abc").document.elements;
    ElementStore after = before;
    // Only the kept bytes and the run id of the middle element change, so the result must be that
    // of equal lists: {3, 0, 0}.
    Element& b = after.modify(1);
    b.source_bytes = SourceBytes{'b'};
    b.run_group = 7;
    EXPECT_EQ(changed_stretch(before, after), (EditedStretch{3, 0, 0}));
}

}  // namespace
}  // namespace vt::test
