// The terminal clipboard from the editor: what a copy sends, the paste
// query and its reply, and where pasted text goes in each mode.
#include <gtest/gtest.h>

#include "document/model/edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/search/search_popup_text.hpp"

namespace vt::test {
namespace {

// Runs the editor on small marked-up documents and checks the OSC 52 sequences it writes, the
// replies and bracketed pastes it reads, and the resulting text and status. In a fixture [|] is
// the cursor and [<] the other end of a block. Keys and terminal bytes are queued first and take
// effect in run(), which can be called again to go on with the same editor. A query and its reply
// therefore take two runs with the state kept between them.
TEST(Clipboard, CopySendsTheBlockOrTheWholeDocument) {
    struct Case {
        const char* name;
        const char* fixture;
        std::string sequence;
        std::string status;
    };
    const std::vector<Case> cases{
        {"the whole document", "h\u00e9llo[|]", "\x1b]52;c;aMOpbGxv\x1b\\", "Copied 5 UTF-8 characters through OSC 52"},
        {"a block, whichever end is first; it goes to the block buffer as well", "a[|]bc[<]d", "\x1b]52;c;YmM=\x1b\\",
         "Move cursor; Enter retrieves the block"},
        {"an empty document", "", "\x1b]52;c;\x1b\\", "Copied 0 UTF-8 characters through OSC 52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.keys("<Ctrl-Insert>");
        (void)run.run();
        EXPECT_NE(run.terminal().output().find(c.sequence), std::string::npos);
        EXPECT_EQ(run.state().status, c.status);
    }
    // With a block the block buffer is filled too.
    EditorRun run("a[|]bc[<]d");
    run.keys("<Ctrl-Insert>");
    (void)run.run();
    EXPECT_EQ(run.state().block_buffer.elements.size(), 2u);
    EXPECT_FALSE(run.state().block_anchor);
}

// The refusal sends no part of the text, and the status names the actual length, written without
// separators.
TEST(Clipboard, ACopyOverTheLimitIsRefused) {
    const std::string big(1'000'001, 'x');
    EditorRun run(big);
    run.keys("<Ctrl-Insert>");
    (void)run.run();
    EXPECT_EQ(run.terminal().output().find("\x1b]52;c;"), std::string::npos);
    EXPECT_NE(run.state().status.find("1000001"), std::string::npos) << run.state().status;
}

TEST(Clipboard, PasteAsksTheTerminalAndInsertsItsReply) {
    EditorRun run("x[|]");
    run.keys("<Shift-Insert>");
    (void)run.run();
    EXPECT_NE(run.terminal().output().find("\x1b]52;c;?\x1b\\"), std::string::npos);
    EXPECT_EQ(run.state().status, "Waiting for OSC clipboard reply");
    // CR LF and CR become line feeds; the count is of characters.
    run.terminal().type("\x1b]52;c;YQ0KYg1j\x1b\\");
    (void)run.run();
    // The payload decodes to a, CR LF, b, CR, c: six bytes, of which the CR LF pair becomes one
    // line feed, leaving the five characters the status counts.
    EXPECT_EQ(run.document(), "xa[HRt]b[HRt]c[|]");
    EXPECT_EQ(run.state().status, "Pasted 5 characters");
    // A paste is one undo step.
    run.keys("<Ctrl-z>");
    (void)run.run();
    EXPECT_EQ(run.document(), "x[|]");
    // A reply nobody waits for is ignored.
    run.terminal().type("\x1b]52;c;YQ==\x1b\\");
    (void)run.run();
    EXPECT_EQ(run.document(), "x[|]");
}

TEST(Clipboard, ALongReplyInReadsFarApartStillPastes) {
    EditorRun run("");
    run.keys("<Shift-Insert>");
    // 1,000,000 bytes of base64 ("www" is "d3d3") in four parts, 500 ms apart.
    std::string reply = "\x1b]52;c;";
    // Four base64 characters carry three bytes, so 250,000 groups give the 750,000 characters
    // expected below.
    for (int i = 0; i < 250'000; ++i) reply += "d3d3";
    reply += "\x1b\\";
    // The extra 1 rounds up. The reply is 1,000,009 bytes with its frame, so a plain quarter of
    // 250,002 would leave one byte over for a fifth part.
    const std::size_t part = reply.size() / 4 + 1;
    for (std::size_t at = 0; at < reply.size(); at += part) {
        // Only the gaps between parts take time, 1.5 seconds in all.
        if (at > 0) run.terminal().then([&run] { run.clock().advance(std::chrono::milliseconds(500)); });
        run.terminal().type(reply.substr(at, part));
    }
    (void)run.run();
    EXPECT_EQ(run.state().status, "Pasted 750000 characters");
    EXPECT_EQ(run.state().document.document.elements.size(), 750'000u);
}

TEST(Clipboard, NoReplyTimesOut) {
    EditorRun run("");
    run.keys("<Shift-Insert>");
    (void)run.run();
    // Three seconds pass with no reply; the key that follows gives the loop input, and the timeout
    // is reported.
    run.clock().advance(std::chrono::seconds(3));
    run.keys("<Right>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "OSC paste timed out or was denied by terminal policy");
}

TEST(Clipboard, PastedTextByMode) {
    struct Case {
        const char* name;
        const char* fixture;
        const char* keys;
        std::string document;
        std::u32string field;
    };
    // The same paste holds a line break each time. In the document it becomes a hard return; in
    // the one-line fields it is dropped, so X and Y join. Where a field takes the paste, the
    // document stays as it was.
    const std::vector<Case> cases{
        {"a marked block is replaced", "a[|]bc[<]d", "", "aX[HRt]Y[|]d", U""},
        {"Save As joins the lines, replacing the offered name", "x[|]", "<F10>", "x[|]", U"XY"},
        {"the retrieve prompt", "x[|]", "<Shift-F10>", "x[|]", U"XY"},
        {"help drops it", "x[|]", "<F3>", "x[|]", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.keys(c.keys);
        run.terminal().type("\x1b[200~X\r\nY\x1b[201~");
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
        // Only these two modes have a field to compare. For the marked block and for help neither
        // branch is taken, and the document alone decides.
        if (const auto* save_as = std::get_if<mode::SaveAs>(&run.state().mode)) {
            EXPECT_EQ(save_as->name.text, c.field);
        } else if (const auto* prompt = std::get_if<mode::ValuePrompt>(&run.state().mode)) {
            EXPECT_EQ(prompt->input.text, c.field);
        }
    }
    // The search text and the replacement take it at their cursor.
    for (const bool replacement : {false, true}) {
        EditorRun run("x[|]");
        // <Left> puts the cursor between a and b, so the paste has to land there and not at the
        // end. The c typed afterwards shows that the cursor moved past the pasted text.
        run.keys(replacement ? "<Alt-F2>nq<F2>ab<Left>" : "<F2>ab<Left>");
        run.terminal().type("\x1b[200~X\r\nY\x1b[201~");
        run.keys("c");
        (void)run.run();
        const auto* search = std::get_if<mode::Search>(&run.state().mode);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->stage, replacement ? 2 : 0);
        EXPECT_EQ(search_popup_text_line(*search), "aX[HRt]Yc\u258Cb");
        EXPECT_EQ(run.document(), "x[|]");
        // Pasting into the search fields is no edit of the document, so there is nothing to undo.
        EXPECT_TRUE(run.state().history.undo_list.empty());
    }
    // A pasted TAB is the code the Tab key inserts, in the text and in the
    // search text alike.
    {
        EditorRun run("a[|]b");
        run.terminal().type("\x1b[200~X\tY\x1b[201~");
        // Opens the search between the two pastes: the first goes into the text, the second into
        // the pattern.
        run.keys("<F2>");
        run.terminal().type("\x1b[200~\tZ\x1b[201~");
        (void)run.run();
        EXPECT_EQ(run.document(), "aX[Tab: Auto]Y[|]b");
        const auto* search = std::get_if<mode::Search>(&run.state().mode);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->pattern.elements.size(), 2u);
        EXPECT_EQ(search->pattern.elements[0], tab_code_element());
    }
    // The replaced block can be brought back.
    EditorRun run("a[|]bc[<]d");
    run.terminal().type("\x1b[200~XY\x1b[201~");
    // This is not an undo: the pasted XY stays, and the replaced bc comes back after it at the
    // cursor.
    run.keys("<Esc>1");
    (void)run.run();
    EXPECT_EQ(run.document(), "aXYbc[|]d");
}

}  // namespace
}  // namespace vt::test
