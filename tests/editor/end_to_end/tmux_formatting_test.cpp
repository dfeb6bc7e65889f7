// A header, a footnote and a table made from the menus inside tmux, as a new
// user would: the codes are saved as WP codes, one Undo removes the footnote,
// and the saved file opens again with all of them.
#include <gtest/gtest.h>

#include "document/model/document.hpp"
#include "editor/harness/tmux_session.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Makes a header, a table and a footnote through the menus, then checks the result twice: in the
// saved file and in a second session that opens it. For the file, inspect walks the top-level
// elements of the loaded document once and fills a Found, using plain for the text of the body and
// of each subdocument it keeps. Fields of a code that is absent stay empty or zero, so the
// comparisons at the end fail for it. The first session must have saved and exited before the file
// is read.
struct Found {
    std::string text;
    std::string header;
    std::string footnote;
    std::uint16_t footnote_number = 0;
    std::uint8_t header_occurrence = 0;
    std::size_t table_definitions = 0;
    std::size_t table_rows = 0;
    std::size_t table_cells = 0;
};

// Keeps character elements and drops all others, so codes between letters leave no trace. Each
// scalar is cut to one char, which suits the ASCII text typed here but would garble anything
// wider.
std::string plain(const Document& document) {
    std::string text;
    for (const Element& element : document.elements) {
        if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) text += static_cast<char>(c->scalar);
    }
    return text;
}

// Header and footnote text lives in the subdocument's own document, so it does not mix with the
// body text. Other subdocument kinds are passed over. If there were two headers A or two
// footnotes, the later one would overwrite the earlier, while the table codes are counted.
Found inspect(const Document& document) {
    Found found;
    found.text = plain(document);
    for (const Element& element : document.elements) {
        if (const auto* held = std::get_if<element_kind::Subdocument>(&element.kind)) {
            const Subdocument& sub = *held->subdocument;
            if (sub.kind == SubdocumentKind::HeaderA) {
                found.header = plain(sub.document);
                found.header_occurrence = sub.occurrence;
            }
            if (sub.kind == SubdocumentKind::Footnote) {
                found.footnote = plain(sub.document);
                found.footnote_number = sub.note_number;
            }
        } else if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
            const FormatKind& kind = format->code->kind;
            found.table_definitions += std::holds_alternative<format_kind::TableDefinition>(kind) ? 1u : 0u;
            found.table_rows += std::holds_alternative<format_kind::TableRow>(kind) ? 1u : 0u;
            found.table_cells += std::holds_alternative<format_kind::TableCell>(kind) ? 1u : 0u;
        }
    }
    return found;
}

TEST(TmuxFormatting, HeaderFootnoteAndTableAreSavedAsWpCodes) {
    TempDir dir;
    TmuxSession session({80, 24, {"edit", "--no-graphics", "doc.wp"}, {"LC_ALL=C.UTF-8"}, dir.path()});
    ASSERT_TRUE(session.wait_for_start()) << testing::PrintToString(session.capture());
    session.send_text("Body");

    // Header A on every page: Format, Page, Headers, A, Every Page.
    session.send_keys({"S-F8", "2", "3", "1", "2"});
    ASSERT_TRUE(session.wait_for_text("Editing Header A; F7 returns to parent"))
        << testing::PrintToString(session.capture());
    session.send_text("Head");
    session.send_keys({"F7"});
    ASSERT_TRUE(session.wait_for_text("Header A stored")) << testing::PrintToString(session.capture());
    // Back in the Page menu; F7 leaves it.
    EXPECT_TRUE(session.wait_for_text("5 Top/Bottom Margins")) << testing::PrintToString(session.capture());
    session.send_keys({"F7"});

    // A table of 3 columns and 2 rows: Columns/Table, Tables, Create.
    session.send_keys({"M-F7", "2", "1"});
    // Each number has its own prompt, and waiting for it keeps the 3 and the 2 from running
    // together in one answer.
    ASSERT_TRUE(session.wait_for_text("Number of table columns")) << testing::PrintToString(session.capture());
    session.send_text("3");
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("Number of table rows")) << testing::PrintToString(session.capture());
    session.send_text("2");
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("Table Edit")) << testing::PrintToString(session.capture());
    // F7 leaves the table editor; Home, Home, Down then goes to the end of the document, so that
    // the footnote lands after the table and not in a cell.
    session.send_keys({"F7", "Home", "Home", "Down"});

    // A footnote: Notes, Footnote, Create.
    session.send_keys({"C-F7", "1", "1"});
    ASSERT_TRUE(session.wait_for_text("Editing Footnote; F7 returns to parent"))
        << testing::PrintToString(session.capture());
    session.send_text("Note");
    session.send_keys({"F7"});
    ASSERT_TRUE(session.wait_for_text("Footnote stored")) << testing::PrintToString(session.capture());

    // One Undo takes the whole footnote away; Redo brings it back.
    session.send_keys({"M-F3"});
    ASSERT_TRUE(session.wait_for_text("[Footnote: Note]")) << testing::PrintToString(session.capture());
    session.send_keys({"C-z"});
    ASSERT_TRUE(session.wait_for_text("Undone")) << testing::PrintToString(session.capture());
    // A passing check waits the full time, so the limit is short. Waiting for "Undone" first makes
    // sure that the undo has been carried out before the code is looked for.
    EXPECT_FALSE(session.wait_for_text("[Footnote: Note]", std::chrono::milliseconds(500)));
    session.send_keys({"C-y"});
    ASSERT_TRUE(session.wait_for_text("[Footnote: Note]")) << testing::PrintToString(session.capture());

    session.send_keys({"C-s"});
    ASSERT_TRUE(session.wait_for_text("Saved")) << testing::PrintToString(session.capture());
    // The document was just saved, so F7 exits without the save question.
    session.send_keys({"F7"});
    EXPECT_EQ(session.wait_exit(), 0);

    auto loaded = open_document(dir.file("doc.wp"));
    ASSERT_TRUE(loaded) << loaded.error().message();
    const Found found = inspect(loaded->document);
    EXPECT_EQ(found.text, "Body");
    EXPECT_EQ(found.header, "Head");
    // The stored value for Every Page is 1, although the menu choice that selects it is 2.
    EXPECT_EQ(found.header_occurrence, 1);
    EXPECT_EQ(found.footnote, "Note");
    EXPECT_EQ(found.footnote_number, 1);
    EXPECT_EQ(found.table_definitions, 1u);
    EXPECT_EQ(found.table_rows, 2u);
    // 2 rows of 3 columns give 6 cells, under a single table definition.
    EXPECT_EQ(found.table_cells, 6u);

    // The editor opens the saved file with them.
    TmuxSession again({80, 24, {"edit", "--no-graphics", "doc.wp"}, {"LC_ALL=C.UTF-8"}, dir.path()});
    ASSERT_TRUE(again.wait_for_start()) << testing::PrintToString(again.capture());
    // The pane shows the codes around the cursor. A few steps right from the start bring the
    // header into view, and the jump to the end below does the same for the footnote.
    again.send_keys({"M-F3", "Right", "Right", "Right"});
    EXPECT_TRUE(again.wait_for_text("[Header A: Head]")) << testing::PrintToString(again.capture());
    again.send_keys({"Home", "Home", "Down"});
    EXPECT_TRUE(again.wait_for_text("[Footnote: Note]")) << testing::PrintToString(again.capture());
    // Only the cursor has moved in this session, so F7 exits at once.
    again.send_keys({"F7"});
    EXPECT_EQ(again.wait_exit(), 0);
}

}  // namespace
}  // namespace vt::test
