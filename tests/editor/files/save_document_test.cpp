// Taking over the document a save produced: the undo history survives only
// while the element list keeps its length.
#include "editor/files/save_document.hpp"

#include <gtest/gtest.h>

#include "document/history/history.hpp"
#include "editor/harness/fixture_notation.hpp"

namespace vt::test {
namespace {

TEST(AdoptSavedDocument, HistoryIsClearedWhenTheElementCountChanges) {
    struct Case {
        const char* name;
        const char* saved;
        bool history_kept;
        std::size_t cursor;
    };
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
        record_change(state.history, ElementStore{}, state.document.document.elements, {}, {});
        ASSERT_FALSE(state.history.undo_list.empty());
        const std::uint64_t generation = state.document_generation;
        LoadedDocument saved;
        saved.document = parse_fixture(c.saved).document;
        saved.document.modified = true;
        adopt_saved_document(state, std::move(saved));
        EXPECT_EQ(!state.history.undo_list.empty(), c.history_kept);
        EXPECT_FALSE(state.document.document.modified);
        EXPECT_EQ(state.cursor, c.cursor);
        EXPECT_EQ(state.document_generation, generation + 1);
    }
}

}  // namespace
}  // namespace vt::test
