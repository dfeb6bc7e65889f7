// Which state of the document the history knows to be saved: after any
// mix of recorded edits, undo, redo, saves and edits the history did not
// see, the document is "in the saved state" exactly when it is back in the
// state a save wrote, and never when an unseen edit may lie in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"

namespace vt {
namespace {

const CursorState kAt{std::nullopt, 0};

// A document and its history, driven by one letter per step:
//   a..z  a key typing that letter at the end (tracked, as the editor
//         records a key)
//   A..Z  the same letter typed and recorded from whole copies of the list
//   =     a key that types a letter and deletes it again (no change)
//   u r   undo, redo
//   s     a save of the document as it stands
//   x     an edit nobody records
//   c     the history cleared
//   f     the saved state forgotten
struct Session {
    Document document;
    History history;

    Session() { mark_saved(history, document); }

    void step(char c) {
        if (c >= 'a' && c <= 'z' && c != 'u' && c != 'r' && c != 's' && c != 'x' && c != 'c' && c != 'f') {
            begin_change(document);
            insert_text(document, document.elements.size(), std::string(1, c));
            record_document_change(history, document, kAt, kAt);
        } else if (c >= 'A' && c <= 'Z') {
            const ElementStore before = document.elements;
            insert_text(document, document.elements.size(), std::string(1, c));
            record_change(history, before, document.elements, kAt, kAt);
        } else if (c == '=') {
            begin_change(document);
            insert_text(document, 0, "q");
            (void)remove_element(document, 0);
            record_document_change(history, document, kAt, kAt);
        } else if (c == 'u') {
            (void)undo(history, document);
        } else if (c == 'r') {
            (void)redo(history, document);
        } else if (c == 's') {
            mark_saved(history, document);
        } else if (c == 'x') {
            insert_text(document, 0, "!");
        } else if (c == 'c') {
            clear_history(history);
        } else if (c == 'f') {
            forget_saved(history);
        }
    }
};

TEST(HistorySavedState, FollowsUndoRedoAndSaves) {
    struct Case {
        const char* steps;
        bool saved;
    };
    const std::vector<Case> cases{
        {"", true},
        {"a", false},
        {"au", true},
        {"aur", false},
        {"Au", true},
        {"abuu", true},
        {"abuur", false},
        {"abuurr", false},
        {"abs", true},
        {"absu", false},
        {"absur", true},
        {"absuur", false},
        {"absuurr", true},
        // A save after undo marks the state undone to.
        {"abus", true},
        {"abusr", false},
        {"abusru", true},
        // A new edit after undo drops what could be redone: the state that
        // was saved cannot come back.
        {"absud", false},
        {"absudu", false},
        {"absudur", false},
        {"abud", false},
        {"abuduu", true},
        // A key that changes nothing leaves the state as it was.
        {"=", true},
        {"a=u", true},
        {"as=", true},
        // An edit the history did not record is in every state it reaches.
        {"x", false},
        {"xa", false},
        {"xau", false},
        {"axu", false},
        {"axur", false},
        {"Axu", false},
        {"xs", true},
        {"xsau", true},
        {"axsu", false},
        {"axsuau", false},
        // Clearing and forgetting.
        {"c", false},
        {"cs", true},
        {"csau", true},
        {"asc", false},
        {"f", false},
        {"fau", false},
        {"fs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("steps \"") + c.steps + "\"");
        Session s;
        for (const char* p = c.steps; *p; ++p) s.step(*p);
        EXPECT_EQ(in_saved_state(s.history, s.document), c.saved);
    }
}

TEST(HistorySavedState, ASavedStateDroppedFromTheFrontIsNotReachedAgain) {
    // Saved as loaded, then one change more than the history keeps: undoing
    // every change left stops one short of the saved state.
    Session s;
    for (std::size_t i = 0; i < kHistoryMaxChanges + 1; ++i) s.step('a');
    ASSERT_EQ(s.history.undo_list.size(), kHistoryMaxChanges);
    while (undo(s.history, s.document)) EXPECT_FALSE(in_saved_state(s.history, s.document));
    EXPECT_EQ(s.document.elements.size(), 1u);
    // Within the limit it is reached.
    Session kept;
    for (std::size_t i = 0; i < kHistoryMaxChanges; ++i) kept.step('a');
    while (undo(kept.history, kept.document)) {}
    EXPECT_EQ(kept.document.elements.size(), 0u);
    EXPECT_TRUE(in_saved_state(kept.history, kept.document));
}

TEST(HistorySavedState, AReplacementFollowsOnlyWhenTheHistoryDid) {
    // The document read back as an equal copy stays in its state; read
    // back in another form it is a state of its own.
    for (const bool unseen_edit : {false, true}) {
        SCOPED_TRACE(unseen_edit ? "after an unseen edit" : "followed");
        Session s;
        s.step('a');
        if (unseen_edit) s.step('x');
        const std::uint64_t was = s.document.revision();
        Document copy;
        copy.elements = std::vector<Element>(s.document.elements.begin(), s.document.elements.end());
        s.document = std::move(copy);
        follow_replacement(s.history, was, s.document);
        s.step('u');
        EXPECT_EQ(in_saved_state(s.history, s.document), !unseen_edit);
    }
    Session other;
    other.step('a');
    other.step('s');
    follow_new_state(other.history, other.document);
    EXPECT_FALSE(in_saved_state(other.history, other.document));
    mark_saved(other.history, other.document);
    other.step('b');
    other.step('u');
    EXPECT_TRUE(in_saved_state(other.history, other.document));
    other.step('u');
    other.step('r');
    EXPECT_FALSE(in_saved_state(other.history, other.document));
}

}  // namespace
}  // namespace vt
