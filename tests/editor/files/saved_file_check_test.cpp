// Reading back a saved file on its own thread: bytes that decode to the
// document saved change nothing, bytes that decode to something else give
// the open document their decoded form unless it was edited since, and
// bytes that do not decode are reported and leave the document modified.
// A save in the document's own WP 5.1 form keeps the open document.
#include "editor/files/saved_file_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "document/files/save_with_backup.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/save_document.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// The blank WP 5.1 file with `text` as its document area.
WpFile file_holding(std::string_view text) {
    WpFile file = blank_ru51_file();
    const Document document = parse_fixture(std::string(text)).document;
    EXPECT_TRUE(set_document_area(file, encode_elements(document.elements, SavePolicy::NativeOnly).value()));
    return parse_wp_file(wp_file_bytes(file)).value();
}

TEST(SavedFileCheck, TheOutcomeOfReadingTheFileBack) {
    struct Case {
        const char* name;
        std::function<Bytes()> written;
        bool edit_meanwhile;
        const char* text;
        bool modified;
        bool reported;
    };
    const std::vector<Case> cases{
        {"bytes of the document change nothing", [] { return wp_file_bytes(file_holding("abc")); }, false, "abc",
         false, false},
        {"bytes of another document give its form", [] { return wp_file_bytes(file_holding("aXc")); }, false, "aXc",
         false, false},
        {"an edit since the save is kept", [] { return wp_file_bytes(file_holding("aXc")); }, true, "abcd", true,
         false},
        {"bytes that do not decode are reported",
         [] {
             Bytes bytes = wp_file_bytes(file_holding("abc"));
             bytes[12] = 1;  // an encryption key
             return bytes;
         },
         false, "abc", true, true},
        {"bytes without a WP header are reported", [] { return Bytes{'a', 'b', 'c'}; }, false, "abc", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.document.document = parse_fixture("abc").document;
        state.disk_path = "/nowhere/doc.wp";
        state.status = "Saved";
        start_saved_file_check(state, FileBytes(c.written()));
        if (c.edit_meanwhile) {
            insert_text(state.document.document, 3, "d");
            state.document.document.modified = true;
        }
        wait_for_saved_file_check(state);
        EXPECT_EQ(fixture_text(state.document.document), c.text);
        EXPECT_EQ(state.document.document.modified, c.modified);
        if (c.reported) {
            EXPECT_TRUE(state.status.starts_with("Saved file does not read back: /nowhere/doc.wp")) << state.status;
        } else {
            EXPECT_EQ(state.status, "Saved");
        }
    }
}

TEST(SavedFileCheck, BeforeTheEditorEnds) {
    // A check still running is not waited for: the editor leaves the file,
    // and what the check finds then changes nothing.
    Bytes unreadable = wp_file_bytes(file_holding("abc"));
    unreadable[12] = 1;  // an encryption key
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "unmodified");
        EditorState state;
        state.document.document = parse_fixture("abc").document;
        state.disk_path = "/nowhere/doc.wp";
        hold_saved_file_checks(true);
        start_saved_file_check(state, FileBytes(unreadable));
        state.document.document.modified = modified;
        state.status = "Saved";
        settle_saved_file_check_before_end(state);
        EXPECT_EQ(saved_file_checks_winding_down(), 1u);
        hold_saved_file_checks(false);
        while (saved_file_checks_winding_down() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        wait_for_saved_file_check(state);
        EXPECT_EQ(state.status, "Saved");
        EXPECT_EQ(fixture_text(state.document.document), "abc");
        EXPECT_EQ(state.document.document.modified, modified);
    }
}

TEST(SavedFileCheck, TheNextSaveDropsTheCheckOfTheFileItReplacesOnly) {
    // A save that fails leaves the file, and its check goes on and reports;
    // one that succeeds drops it.
    TempDir dir;
    Bytes unreadable = wp_file_bytes(file_holding("abc"));
    unreadable[12] = 1;  // an encryption key
    for (const bool next_saves : {false, true}) {
        SCOPED_TRACE(next_saves ? "the next save succeeds" : "the next save fails");
        EditorState state;
        state.document.file = file_holding("abc");
        state.document.document = parse_fixture("abc").document;
        state.disk_path = dir.file("doc.wp");
        state.file_path = next_saves ? dir.file(std::string("other.wp")) : dir.file("missing/doc.wp");
        hold_saved_file_checks(true);
        start_saved_file_check(state, FileBytes(unreadable));
        const auto saved = save_document(state);
        EXPECT_EQ(saved.has_value(), next_saves);
        EXPECT_EQ(saved_file_checks_winding_down(), next_saves ? 1u : 0u);
        hold_saved_file_checks(false);
        wait_for_saved_file_check(state);
        while (saved_file_checks_winding_down() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(state.status.starts_with("Saved file does not read back: "), !next_saves) << state.status;
        EXPECT_EQ(state.document.document.modified, !next_saves);
    }
}

TEST(SavedFileCheck, ASaveInTheDocumentsOwnFormKeepsTheDocument) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    const WpFile original = file_holding("abc");
    write_file(path, wp_file_bytes(original));
    EditorState state;
    state.document.file = original;
    state.document.document = parse_fixture("abc").document;
    state.file_path = path;
    state.disk_path = path;
    state.disk_bytes = wp_file_bytes(original);
    insert_text(state.document.document, 1, "X");
    state.document.document.modified = true;
    const std::uint64_t revision = state.document.document.revision();
    const std::uint64_t generation = state.document_generation;

    ASSERT_TRUE(save_document(state).has_value());
    EXPECT_TRUE(state.status.starts_with("Saved ")) << state.status;
    EXPECT_EQ(state.document.document.revision(), revision);
    EXPECT_EQ(state.document_generation, generation);
    EXPECT_FALSE(state.document.document.modified);
    EXPECT_EQ(read_file(path), wp_file_bytes(file_holding("aXbc")));
    EXPECT_EQ(state.disk_bytes, read_file(path));
    EXPECT_EQ(wp_file_bytes(state.document.file), read_file(path));
    wait_for_saved_file_check(state);
    EXPECT_EQ(fixture_text(state.document.document), "aXbc");
    EXPECT_FALSE(state.document.document.modified);

    // Saved again unchanged: the same bytes.
    ASSERT_TRUE(save_document(state).has_value());
    EXPECT_EQ(read_file(path), wp_file_bytes(file_holding("aXbc")));
    EXPECT_EQ(state.disk_bytes, read_file(path));
    wait_for_saved_file_check(state);

    // Changed by someone else since, the file is not saved over.
    Bytes theirs = read_file(path);
    theirs.back() ^= 1;
    write_file(path, theirs);
    EXPECT_EQ(save_document(state).error(), kFileChangedOnDisk);
    EXPECT_EQ(read_file(path), theirs);
}

}  // namespace
}  // namespace vt::test
