// The spell-check dialog through the real event loop, with the scripted
// Aspell (tests/data/spelling/aspell_stub.py) as the program named by
// RU51_ASPELL: "hello", "world", "the" and "don't" are correct, "teh" has
// the suggestions "the", "then" and "ten", every other word none. A wait
// between keys lets the spelling thread's reply arrive, as a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/commands/clipboard_reply.hpp"
#include "editor/commands/dispatch_key.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/spelling/spell_dialog_lines.hpp"
#include "editor/spelling/spell_reply.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

using Lines = std::vector<std::string>;

// Takes the spelling thread's reply as the loop's own step does, waiting
// for it (the loop never waits).
void wait_for_spelling(EditorState& state) {
    // The deadline uses the steady clock, so a change of the system time can't shorten or stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    while (state.spell_pending && std::chrono::steady_clock::now() < deadline) {
        // Sleeps only when the poll brought nothing. A reply may lead to a new request, as between
        // two batches, so the loop goes on until nothing is pending. With nothing pending from the
        // start there is no wait at all.
        if (!poll_spelling(state)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(state.spell_pending) << "no spelling reply";
}

// An editor whose Aspell is the stub with this behaviour.
class SpellRun {
  public:
    // The behaviour goes into the variable for the spelling language, so it is also the dictionary
    // name the popup shows: with "nogreet" the first line reads "Dictionary: nogreet".
    explicit SpellRun(std::string_view fixture, const std::string& behaviour = "en")
        : lang_("RU51_SPELL_LANG", behaviour), run_(fixture) {
        // The stand-in is a python3 program: a busy machine may take more
        // than the five seconds of a real exchange to start it.
        run_.state().spell_settings.exchange_limit = kBusyMachineLimit;
    }

    // Keys, each group followed by a wait for the reply of what it asked.
    SpellRun& steps(const std::vector<std::string>& groups) {
        // Keys and waits are lined up here in turn and take effect in run(). The callback keeps a
        // pointer to this object, which must therefore stay in place until run() has returned.
        for (const std::string& group : groups) {
            run_.keys(group);
            run_.terminal().then([this] { wait_for_spelling(run_.state()); });
        }
        return *this;
    }
    void run() { (void)run_.run(); }

    EditorState& state() { return run_.state(); }
    std::string document() const { return run_.document(); }
    // Null once the dialog has ended. The pointer leads into the editor's mode, so it must not be
    // kept over a step that may change the mode.
    const SpellCheckSession* session() { return std::get_if<mode::SpellCheck>(&run_.state().mode); }
    Lines lines() {
        const SpellCheckSession* s = session();
        // A closed dialog gives no lines, so a table row that expects lines fails there instead of
        // reading through a null pointer.
        return s ? spell_dialog_lines(*s) : Lines{};
    }
    std::vector<std::string> screen() const { return run_.screen(); }
    bool cursor_visible() const { return run_.model().cursor_visible(); }

  private:
    // Members are built in the order they are declared, so the three environment variables are set
    // before run_ exists, and they are put back only after run_ is gone. Moving run_ above them
    // would break both.
    ScopedEnv program_{"RU51_ASPELL", data_path("spelling/aspell_stub.py")};
    ScopedEnv personal_{"RU51_ASPELL_PERSONAL", std::nullopt};
    ScopedEnv lang_;
    EditorRun run_;
};

// One row of a table. A status means the dialog must have ended with it; lines mean it must still
// be open and show them. A row with neither checks only the document, as "skip once meets the word
// again" does.
struct DialogCase {
    // The constructor gives the last two arguments defaults, so most rows can stop at the status
    // or the lines.
    DialogCase(const char* name_, const char* fixture_, std::vector<std::string> steps_, std::string document_,
               std::optional<std::string> status_, std::optional<Lines> lines_ = {}, std::string behaviour_ = "en")
        : name(name_),
          fixture(fixture_),
          steps(std::move(steps_)),
          document(std::move(document_)),
          status(std::move(status_)),
          lines(std::move(lines_)),
          behaviour(std::move(behaviour_)) {}

    const char* name;
    // In this notation [|] is the cursor and [<] the other end of the block, so "[<]teh[|]" is a
    // marked word with the cursor behind it.
    const char* fixture;
    std::vector<std::string> steps;  // key groups, each followed by a wait
    std::string document;
    std::optional<std::string> status;  // when the dialog has ended
    std::optional<Lines> lines;         // when it is still open
    std::string behaviour;
};

// Each row gets an editor of its own, so words skipped or added in one row can't change the next.
// The trace puts the row's name on a failure.
void run_dialog_table(const std::vector<DialogCase>& cases) {
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpellRun run(c.fixture, c.behaviour);
        run.steps(c.steps).run();
        EXPECT_EQ(run.document(), c.document);
        if (c.status) {
            EXPECT_EQ(run.session(), nullptr);
            EXPECT_EQ(run.state().status, *c.status);
        }
        if (c.lines) {
            EXPECT_EQ(run.lines(), *c.lines);
        }
    }
}

// Shared by the rows that end at a misspelling. They come after the suggestions, however many
// there are.
const Lines kChoosingHints{"Enter / a\u2013h Replace   Up/Down Choose",
                           "1 Skip once   2 Skip all   3 Add to dictionary   4 Edit",
                           "F1 / F7 Finish (corrections are undoable)"};

// Builds the popup's expected lines at a misspelling. The dictionary is fixed as "en", so it fits
// only rows with the default behaviour, and the suggestions must be given with their mark and
// label, as in "> a  the".
Lines choosing(const std::string& word, const Lines& suggestions, const std::string& message) {
    Lines lines{"Dictionary: en", "Not in dictionary: " + word};
    lines.insert(lines.end(), suggestions.begin(), suggestions.end());
    lines.insert(lines.end(), kChoosingHints.begin(), kChoosingHints.end());
    lines.push_back(message);
    return lines;
}

// In these rows <Ctrl-F2> opens the range choice and Enter starts the check there. The count
// includes the word the check has stopped at, so "hello teh" reports 2. Words passed by skip all
// or by adding are not counted again: in "teh teh qqq teh" only the first teh and qqq count, which
// gives 2. Skip once, by contrast, stops at the next teh.
TEST(SpellDialog, Corrections) {
    // Down stops at the last suggestion: from a, three times Down and one Up go b, c, c, b, which
    // is "then". The correction field opens holding the word, and the first key typed or Backspace
    // clears it whole. So "4xy", Left, z, Right, w gives "xzyw" with nothing left of qqq. In the
    // word split by codes each new letter takes the place of an old one: t, h, e go where t, e, h
    // stood, and both codes keep their places.
    run_dialog_table({
        {"a misspelling is marked with its suggestions",
         "[|]hello teh world",
         {"<Ctrl-F2><Enter>"},
         "hello [<]teh[|] world",
         {},
         choosing("teh", {"> a  the", "  b  then", "  c  ten"}, "2 words checked")},
        {"a letter replaces and the check goes on to the end",
         "[|]hello teh world",
         {"<Ctrl-F2>3", "b"},
         "hello then[|] world",
         "Spell check complete: 3 words checked"},
        {"Down and Enter replace with the chosen one",
         "[|]teh",
         {"<Ctrl-F2><Enter>", "<Down><Down><Down><Up><Enter>"},
         "then[|]",
         "Spell check complete: 1 words checked"},
        {"a letter without a suggestion does nothing",
         "[|]teh",
         {"<Ctrl-F2><Enter>", "d9<Ctrl-a>"},
         "[<]teh[|]",
         {},
         choosing("teh", {"> a  the", "  b  then", "  c  ten"}, "1 words checked")},
        {"a word without suggestions stops the check",
         "[|]the qqq hello",
         {"<Ctrl-F2><Enter>"},
         "the [<]qqq[|] hello",
         {},
         choosing("qqq", {}, "2 words checked")},
        {"a word Aspell finds nothing to check in passes",
         "[|]\u03a3\u03c9\u03ba\u03c1\u03ac\u03c4\u03b7\u03c2 teh",
         {"<Ctrl-F2><Enter>"},
         "\u03a3\u03c9\u03ba\u03c1\u03ac\u03c4\u03b7\u03c2 [<]teh[|]",
         {},
         choosing("teh", {"> a  the", "  b  then", "  c  ten"}, "2 words checked")},
        {"Enter and letters do nothing there, skip goes on",
         "[|]the qqq hello",
         {"<Ctrl-F2><Enter>", "<Enter>a", "1"},
         "the qqq[|] hello",
         "Spell check complete: 3 words checked"},
        {"skip once meets the word again", "[|]teh teh", {"<Ctrl-F2><Enter>", " "}, "teh [<]teh[|]", {}, {}},
        {"skip all does not",
         "[|]teh teh qqq teh",
         {"<Ctrl-F2><Enter>", "i"},
         "teh teh [<]qqq[|] teh",
         {},
         choosing("qqq", {}, "2 words checked")},
        {"2 and I skip all too",
         "[|]teh teh qqq qqq",
         {"<Ctrl-F2><Enter>", "2", "I"},
         "teh teh qqq[|] qqq",
         "Spell check complete: 2 words checked"},
        {"an added word is accepted and the check goes on",
         "[|]qqq hello qqq",
         {"<Ctrl-F2><Enter>", "3"},
         "qqq[|] hello qqq",
         "Spell check complete: 2 words checked"},
        {"an edited correction replaces the word",
         "[|]qqq the",
         {"<Ctrl-F2><Enter>", "4xy<Left>z<Right>w<Enter>"},
         "xzyw[|] the",
         "Spell check complete: 2 words checked"},
        {"F1 leaves the correction field, Backspace empties the prefilled word",
         "[|]teh",
         {"<Ctrl-F2><Enter>", "4zz<F1>4<Backspace>ok<F7>"},
         "ok[|]",
         "Spell check complete: 1 words checked"},
        {"an empty correction is refused",
         "[|]teh",
         {"<Ctrl-F2><Enter>", "4<Backspace><Enter>"},
         "[<]teh[|]",
         {},
         Lines{"Dictionary: en", "Not in dictionary: teh", "Replacement: \u258F", "F7 / Enter Replace   F1 Back",
               "Replacement must be 1\u2013512 UTF-8 bytes without control ", "characters"}},
        {"the cursor and block stay after a word was checked",
         "[|]qqq the",
         {"<Ctrl-F2><Enter>", "<Esc>"},
         "qqq[|] the",
         "Spell check stopped: 1 words checked"},
        {"F7 finishes too",
         "[|]teh",
         {"<Ctrl-F2><Enter>", "<Shift-F7>"},
         "teh[|]",
         "Spell check stopped: 1 words checked"},
        {"a word split by codes is one word and replaced around them",
         "[|]t[Bold On]e[S Hyphen]h",
         {"<Ctrl-F2><Enter>", "a"},
         "t[Bold On]h[S Hyphen]e[|]",
         "Spell check complete: 1 words checked"},
    });
}

// With a marked block the check starts without asking for a range, and it ends with the block: the
// last teh is not reported. An empty block, as in "te[<][|]h", does lead to the range choice, and
// leaving it there puts the block back as it was.
TEST(SpellDialog, Ranges) {
    // The digit 1 has two meanings here: at the range choice it checks one word, and at a
    // misspelling it skips once. With the cursor inside qqq, both 1 and T take the whole word, not
    // just the part after the cursor. The page row covers only qqq and teh between the two page
    // breaks, hence 2 words. When no word is found, the cursor doesn't move.
    run_dialog_table({
        {"a marked block is checked at once and unmarked",
         "teh [<]qqq the[|] teh",
         {"<Ctrl-F2>"},
         "teh [<]qqq[|] the teh",
         {},
         choosing("qqq", {}, "1 words checked")},
        {"a block check ends at the block's end",
         "teh [<]qqq the[|] teh",
         {"<Ctrl-F2>", "1"},
         "teh qqq[|] the teh",
         "Spell check complete: 2 words checked"},
        {"B without a block asks for one",
         "[|]teh",
         {"<Ctrl-F2>b"},
         "[|]teh",
         {},
         Lines{"Dictionary: en", "1 Word   2 Page   3 Document", "B Selected block   T To end (extensions)",
               "L Language (Aspell dictionary name)", "F1 / F7 Cancel", "Select a block before checking it"}},
        {"Esc at the range choice puts the block back",
         "te[<][|]h",
         {"<Ctrl-F2><Esc>"},
         "te[<][|]h",
         "Spell check stopped: 0 words checked"},
        {"1 checks the word at the cursor",
         "teh qq[|]q teh",
         {"<Ctrl-F2>1", "1"},
         "teh qqq[|] teh",
         "Spell check complete: 1 words checked"},
        {"T checks to the end", "teh qq[|]q teh", {"<Ctrl-F2>t", "1"}, "teh qqq [<]teh[|]", {}, {}},
        {"2 checks the page",
         "teh[HPg]q[|]qq teh[HPg]qqq",
         {"<Ctrl-F2>2", "1", "1"},
         "teh[HPg]qqq teh[|][HPg]qqq",
         "Spell check complete: 2 words checked"},
        {"keys with modifiers do nothing",
         "[|]teh",
         {"<Ctrl-F2><Alt-1><Ctrl-b>", "<Ctrl-F1>"},
         "[|]teh",
         "Spell check stopped: 0 words checked"},
        {"a document without words completes at once",
         "[|]12 [Equation: x]",
         {"<Ctrl-F2>3"},
         "[|]12 [Equation: x]",
         "Spell check complete: 0 words checked"},
    });
}

// The stub takes its behaviour from the dictionary name, so typing "exit" in the language field
// brings about the same failure as starting with that behaviour.
TEST(SpellDialog, LanguageAndErrors) {
    // The first letter typed after l replaces the name already in the field, so the result is
    // "exit" and not "enexit". F1 drops what was typed and keeps "en". After an error the dialog
    // stays open in its stopped stage until a key ends it, and the word sent is not counted: the
    // status says 0 words.
    run_dialog_table({
        {"the dictionary name is typed and used",
         "[|]teh",
         {"<Ctrl-F2>lexit<Enter>3"},
         "[|]teh",
         {},
         Lines{"Dictionary: exit", "F1 / F7 Return to document",
               "Aspell exited before completing the check; verify its ", "dictionary configuration"}},
        {"F1 goes back from the name to the range choice",
         "[|]a",
         {"<Ctrl-F2>lfr<F1>"},
         "[|]a",
         {},
         Lines{"Dictionary: en", "1 Word   2 Page   3 Document", "B Selected block   T To end (extensions)",
               "L Language (Aspell dictionary name)", "F1 / F7 Cancel",
               "Local Aspell; equations and native codes are excluded"}},
        {"an error ends with F1",
         "[|]teh",
         {"<Ctrl-F2>3", "<F1>"},
         "[|]teh",
         "Spell check stopped: 0 words checked",
         {},
         "exit"},
        {"Aspell that cannot start",
         "[|]teh",
         {"<Ctrl-F2>3"},
         "[|]teh",
         {},
         Lines{"Dictionary: nogreet", "F1 / F7 Return to document", "Unexpected Aspell greeting"},
         "nogreet"},
    });
}

// 300 words are more than the 128 that collect_check_words gives at a time, so the count has to be
// carried from batch to batch.
TEST(SpellDialog, ALongDocumentIsCheckedInSeveralBatches) {
    std::string text = "[|]";
    for (int i = 0; i < 299; ++i) text += "hello ";
    SpellRun run(text + "teh");
    run.steps({"<Ctrl-F2><Enter>"}).run();
    ASSERT_NE(run.session(), nullptr);
    EXPECT_EQ(run.session()->word_count, 300u);
    EXPECT_EQ(run.session()->message, "300 words checked");
    // Each "hello " is six elements, so the misspelling starts at 299 * 6 = 1794. The word's
    // indexes must still be those of the whole document in a later batch.
    EXPECT_EQ(run.state().block_anchor, 299u * 6);
}

// The check stops at teh, which stands at elements 4 to 6. Erasing the first letter moves it to 3
// to 5, so the known places no longer spell the word.
TEST(SpellDialog, AWordChangedUnderTheDialogIsNotReplaced) {
    SpellRun run("[|]the teh");
    run.steps({"<Ctrl-F2><Enter>"}).run();
    ASSERT_NE(run.session(), nullptr);
    // The word moves away from the places the dialog knows.
    open_document(run.state()).elements.erase(0, 1);
    // The key goes straight to the dispatcher, because the run is over by now. The dialog stays at
    // the same word with a message, and the text is left alone.
    dispatch_key(run.state(), KeyEvent::chr(U'a'));
    ASSERT_NE(run.session(), nullptr);
    EXPECT_EQ(run.session()->stage, SpellStage::Choosing);
    EXPECT_EQ(run.session()->message, "Text changed; restart spell checking");
    EXPECT_EQ(fixture_text(open_document(run.state())), "he teh");
}

// The status holds the message in one piece, while the popup breaks it into lines of at most 54
// characters.
TEST(SpellDialog, AnErrorIsAlsoTheStatus) {
    SpellRun run("[|]teh", "exit");
    run.steps({"<Ctrl-F2>3"}).run();
    EXPECT_EQ(run.state().status, "Aspell exited before completing the check; verify its dictionary configuration");
}

// Key a corrects the first word and b the second, which completes the check. One undo then takes
// back only the second, so "the" stays and one step is left in the list.
TEST(SpellDialog, AReplacementIsOneUndoStep) {
    SpellRun run("[|]teh teh");
    run.steps({"<Ctrl-F2><Enter>", "a", "b", "<Ctrl-z>"}).run();
    // Back to the second misspelling as it was marked before the key.
    EXPECT_EQ(run.document(), "the [<]teh[|]");
    EXPECT_EQ(run.state().status, "Undone");
    EXPECT_EQ(run.state().history.undo_list.size(), 1u);
}

// The first x replaces the word already in the field, so all 128 places are free for the 130
// typed, and the last two are refused.
TEST(SpellDialog, TheFieldHoldsAtMost128Characters) {
    SpellRun run("[|]teh");
    run.steps({"<Ctrl-F2><Enter>", "4" + std::string(130, 'x')}).run();
    ASSERT_NE(run.session(), nullptr);
    EXPECT_EQ(run.session()->field.text, std::u32string(128, U'x'));

    // Pasted text loses its controls and fits what is left.
    SpellCheckSession& session = std::get<mode::SpellCheck>(run.state().mode);
    // The field holds a and b with the cursor between them, which leaves 126 places. Without the
    // tab and the escape the paste starts with c and d, so 124 of the 200 e's fit, and b stays at
    // the end.
    session.field = LineEditor{U"ab", 1, false};
    apply_clipboard_reply(run.state(), "c\td\x1b" + std::string(200, 'e'));
    EXPECT_EQ(run.session()->field.text, U"acd" + std::u32string(124, U'e') + U"b");
    // With the third value true the field's text counts as untouched, so a paste replaces it
    // whole, as typing does. The line break is dropped, and "ab" remains.
    session.field = LineEditor{U"teh", 3, true};
    apply_clipboard_reply(run.state(), "a\nb");
    EXPECT_EQ(run.session()->field.text, U"ab");
}

// The key 9 has no meaning at a misspelling, so the popup must still be on the screen after it.
TEST(SpellDialog, ThePopupIsDrawnWithTheCursorHidden) {
    SpellRun run("[|]teh");
    run.steps({"<Ctrl-F2><Enter>", "9"}).run();
    const std::vector<std::string> rows = run.screen();
    // Looks within single rows, so a text that the popup wraps over two rows would not be found.
    const auto has = [&](const std::string& text) {
        for (const std::string& row : rows) {
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("Spell Check \u2014 Aspell"));
    EXPECT_TRUE(has("Not in dictionary: teh"));
    EXPECT_TRUE(has("> a  the"));
    EXPECT_FALSE(run.cursor_visible());
}

// The state is built by hand and the poll's result passed in directly, so no thread or program
// takes part. The pending mark must be cleared here too, since no reply can come after the worker
// has gone.
TEST(SpellDialog, AVanishedWorkerStopsTheDialog) {
    EditorState state;
    SpellCheckSession session;
    session.stage = SpellStage::Checking;
    state.mode = session;
    state.spell_pending = true;
    // True means that something was taken in, even though it is a failure.
    EXPECT_TRUE(apply_spell_poll(state, SpellWorkerStopped{}));
    EXPECT_FALSE(state.spell_pending);
    ASSERT_TRUE(std::holds_alternative<mode::SpellCheck>(state.mode));
    EXPECT_EQ(std::get<mode::SpellCheck>(state.mode).stage, SpellStage::Stopped);
    EXPECT_EQ(std::get<mode::SpellCheck>(state.mode).message, "Aspell worker stopped");
    EXPECT_EQ(state.status, "Aspell worker stopped");

    // Outside the dialog a reply is dropped.
    state.mode = mode::Normal{};
    state.status.clear();
    // A reply can come after the user has left the dialog. It is still taken and the pending mark
    // cleared, but neither the mode nor the status may change.
    state.spell_pending = true;
    EXPECT_TRUE(apply_spell_poll(state, SpellReply(spell_outcome::Added{})));
    EXPECT_FALSE(state.spell_pending);
    EXPECT_TRUE(is_normal(state.mode));
    EXPECT_EQ(state.status, "");
    // Without a reply the result is false. wait_for_spelling depends on the same distinction in
    // poll_spelling to know when to sleep.
    EXPECT_FALSE(apply_spell_poll(state, SpellReplyWaiting{}));
}

}  // namespace
}  // namespace vt::test
