// Undo across a save. After a save the editor reopens the saved bytes, so
// characters without a WP 5.1 form come back as one stored WPU8 run whose
// first element keeps the whole record. Undoing into that run must dissolve
// it, or the next save writes the stale record back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace vt {
namespace {

struct Session {
    WpFile file = blank_ru51_file();
    Document document = decode_document(blank_ru51_file()).value();
    History history;

    // Types the text as one recorded key, at the end or at the cursor given.
    void type(std::string_view text, std::optional<std::uint32_t> at = std::nullopt) {
        const ElementStore before = document.elements;
        const auto cursor = at.value_or(static_cast<std::uint32_t>(document.elements.size()));
        insert_text(document, cursor, text);
        const auto typed = static_cast<std::uint32_t>(document.elements.size() - before.size());
        record_change(history, before, document.elements, {std::nullopt, cursor}, {std::nullopt, cursor + typed});
    }

    // Saves and reopens what was written, as the editor does after a save.
    void save_and_reopen() {
        auto saved = save_as_format(document, file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
        file = reopen(*saved);
        document = decode_document(file).value();
    }

    // The text of the file the current document saves as.
    std::string text_on_disk() const {
        auto saved = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
        if (!saved) return "save failed: " + saved.error().message();
        return elements_plain_text(decode_document(reopen(*saved)).value().elements);
    }

    static WpFile reopen(const WpFile& saved) { return parse_wp_file(wp_file_bytes(saved)).value(); }
};

TEST(UndoAfterSaveTest, UndoingIntoASavedRunSavesWhatTheScreenShows) {
    Session s;
    s.type("\u0E01");
    s.type("\u4E2D");
    s.type("\u6587");
    s.save_and_reopen();
    ASSERT_EQ(s.document.elements.size(), 3u);
    ASSERT_TRUE(s.document.elements[1].run_group.has_value()) << "the three characters are one stored run";
    ASSERT_EQ(s.document.elements[1].run_group, s.document.elements[0].run_group);

    EXPECT_EQ(undo(s.history, s.document), (CursorState{std::nullopt, 2}));
    EXPECT_EQ(elements_plain_text(s.document.elements), "\u0E01\u4E2D");
    EXPECT_EQ(s.text_on_disk(), "\u0E01\u4E2D");

    // Saving that, reopening, and going on through the same history.
    s.save_and_reopen();
    EXPECT_EQ(elements_plain_text(s.document.elements), "\u0E01\u4E2D");
    EXPECT_TRUE(undo(s.history, s.document));
    EXPECT_EQ(s.text_on_disk(), "\u0E01");
    EXPECT_TRUE(redo(s.history, s.document));
    EXPECT_TRUE(redo(s.history, s.document));
    EXPECT_EQ(s.text_on_disk(), "\u0E01\u4E2D\u6587");
}

TEST(UndoAfterSaveTest, RedoIntoASavedRunSavesWhatTheScreenShows) {
    Session s;
    s.type("\u0E01\u4E2D");
    s.type("\u6587", 1);
    EXPECT_TRUE(undo(s.history, s.document));
    s.save_and_reopen();
    ASSERT_EQ(s.document.elements.size(), 2u);
    ASSERT_TRUE(s.document.elements[0].run_group.has_value());
    // The redone character goes in between the members of the stored run.
    EXPECT_EQ(redo(s.history, s.document), (CursorState{std::nullopt, 2}));
    EXPECT_EQ(elements_plain_text(s.document.elements), "\u0E01\u6587\u4E2D");
    EXPECT_EQ(s.text_on_disk(), "\u0E01\u6587\u4E2D");

    // Undoing everything over a reopened file, and redoing the first key.
    s.save_and_reopen();
    EXPECT_TRUE(undo(s.history, s.document));
    EXPECT_EQ(s.text_on_disk(), "\u0E01\u4E2D");
    EXPECT_TRUE(undo(s.history, s.document));
    EXPECT_EQ(s.text_on_disk(), "");
    s.save_and_reopen();
    EXPECT_TRUE(redo(s.history, s.document));
    EXPECT_EQ(s.text_on_disk(), "\u0E01\u4E2D");
}

}  // namespace
}  // namespace vt
