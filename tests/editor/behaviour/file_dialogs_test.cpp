// Saving, the Exit question, recovery and retrieve as a user meets them:
// keys into the running editor, then the files on disk and the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "document/files/recovery_files.hpp"
#include "document/model/element_kind.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/output_checker.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Feeds key scripts to an EditorRun and compares the status line, mode, screen rows and bytes on
// disk with what a user should get. A run starts from a fixture string, where [|] marks the
// cursor, or from settings that name a file; keys() supplies the input and run() works through it.
// State lasts between run() calls on one EditorRun, so a test can stop at a prompt, look at it and
// type on. The result of run() is set once the editor has left and empty while it is still open,
// so tests that don't ask about leaving discard it. The helpers reopen saved files, flatten the
// screen and test the mode.
const std::string kCorpusFile = "corpus/testWordPerfect_51_52.doc";

// Setting load_file makes the editor read the file when the run is built. The path need not exist:
// ExitQuestion starts from a missing named.wp and gets an empty document that already has a name.
RunSettings on_file(const std::string& path) {
    RunSettings settings;
    settings.path = path;
    settings.load_file = true;
    return settings;
}

// Reopens the file through open_document and joins its Char elements, so codes, notes and other
// elements don't show in the result. Two files with different codes can therefore give the same
// text.
std::string saved_text(const std::string& path) {
    auto loaded = open_document(path);
    // A failed open comes back as its message in angle brackets, so a comparison that fails on it
    // prints the reason.
    if (!loaded) return "<" + loaded.error().message() + ">";
    std::string text;
    for (const Element& element : loaded->document.elements) {
        // The cast keeps one byte of each scalar, which is enough for the ASCII text these tests
        // compare.
        if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) text += static_cast<char>(c->scalar);
    }
    return text;
}

// Each row ends in a newline, so a search can pin the end of a row, as "List Files: .\n" does, and
// a plain phrase can't match across two rows.
std::string screen_text(const EditorRun& run) {
    std::string text;
    for (const std::string& row : run.screen()) text += row + "\n";
    return text;
}

// Tests assert this before std::get on the mode, because std::get throws when the variant holds
// another alternative.
template <class M>
bool in_mode(const EditorRun& run) {
    return std::holds_alternative<M>(run.state().mode);
}

TEST(FileDialogs, AnUnchangedFileSavesByteForByteAndTwice) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    const Bytes original = read_file(data_path(kCorpusFile));
    // The file must be in place before the run is built, since that is when it is loaded.
    write_file(path, original);
    EditorRun run("", on_file(path));
    run.keys("<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
    EXPECT_EQ(read_file(path), original);
    // The expectation is now the bytes just written: a second save goes through.
    run.keys("x<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
    EXPECT_FALSE(run.state().document.document.modified);
    // Shows that the x reached the disk, so the second status wasn't just the first one left
    // standing.
    EXPECT_NE(read_file(path), original);
}

TEST(FileDialogs, AFileChangedOnDiskIsNotOverwritten) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    write_file(path, read_file(data_path(kCorpusFile)));
    EditorRun run("", on_file(path));
    const Bytes other{'o', 't', 'h', 'e', 'r'};
    // Written after the run has loaded the file, so the disk no longer matches the bytes the
    // editor remembers and Ctrl-S has to refuse.
    write_file(path, other);
    run.keys("x<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(run.state().status,
              "Save failed: " + path + ": file changed on disk or destination already exists; save under a new name");
    EXPECT_EQ(read_file(path), other);
    // A refused save must leave the document marked as modified, or Exit would let the typed x go
    // without asking.
    EXPECT_TRUE(run.state().document.document.modified);
    // Under a new name it saves.
    const std::string copy = dir.file("copy.wp");
    // No Backspace is needed before the new path, because the first typed character replaces the
    // whole offered name.
    run.keys("<F10>" + copy + "<Enter>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Saved " + copy + " (WP 5.1)");
    EXPECT_EQ(run.state().file_path, std::filesystem::path(copy));
    EXPECT_TRUE(is_normal(run.state().mode));
}

TEST(FileDialogs, SaveAsKeys) {
    TempDir dir;
    const std::string taken = dir.file("taken.wp");
    write_file(taken, {'k', 'e', 'e', 'p'});
    struct Case {
        const char* name;
        std::string keys;
        std::u32string field;  // the name in the prompt afterwards
        // An unset status isn't checked at all, while an empty string requires the status line to
        // be empty.
        std::optional<std::string> status;
    };
    // Whether the offered name is still selected decides what a key does. In
    // "<F10><Backspace>ab<Backspace>" the first Backspace clears all of UNTITLED.WP, then ab is
    // typed and the second Backspace takes the b, leaving a. An arrow ends the selection, so the x
    // after it is appended.
    const std::vector<Case> cases{
        {"typing replaces the offered name", "<F10>x", U"x", "F2 WP 5.1 / F3 WP 6.0; Enter saves on this computer"},
        {"an arrow keeps it", "<F10><Right>x", U"UNTITLED.WPx", {}},
        {"backspace erases the whole offered name", "<F10><Backspace>", U"", {}},
        {"then one character at a time", "<F10><Backspace>ab<Backspace>", U"a", {}},
        {"a blank name is refused", "<F10><Backspace>   <Enter>", U"   ", "Filename cannot be empty"},
        {"F3 chooses WP 6.0 and empties the status", "<F10><F3>", U"UNTITLED.WP", ""},
        {"an existing file is asked about", "<F10>" + taken + "<Enter>", std::u32string(taken.begin(), taken.end()),
         {}},
        {"N goes back to the name", "<F10>" + taken + "<Enter>n", std::u32string(taken.begin(), taken.end()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("hi[|]");
        run.keys(c.keys);
        (void)run.run();
        // Every row must end with the prompt still open, including the refused blank name and the
        // unanswered Replace question.
        ASSERT_TRUE(in_mode<mode::SaveAs>(run));
        EXPECT_EQ(std::get<mode::SaveAs>(run.state().mode).name.text, c.field);
        if (c.status) {
            EXPECT_EQ(run.state().status, *c.status);
        }
        // No row completes a save, so the document must not have taken on a name.
        EXPECT_FALSE(run.state().file_path);
        const auto& dialog = std::get<mode::SaveAs>(run.state().mode);
        // The last two rows leave the same name in the field, and this flag tells them apart: it
        // is set while the Replace question waits and cleared once N is pressed.
        EXPECT_EQ(dialog.asking_replace, std::string_view(c.name) == "an existing file is asked about");
        if (dialog.asking_replace) {
            EXPECT_NE(screen_text(run).find("Replace taken.wp? Y/N"), std::string::npos) << screen_text(run);
        }
    }
    // Neither asking about the file nor answering N may touch what it holds.
    EXPECT_EQ(read_file(taken), (Bytes{'k', 'e', 'e', 'p'}));
    {
        SCOPED_TRACE("a failed save selects the name again");
        EditorRun run("hi[|]");
        // The folder "gone" is never created, so the write fails after the name has been accepted.
        run.keys("<F10>" + dir.file("gone/x.wp") + "<Enter>");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with("Save failed: ")) << run.state().status;
        // The name is selected as when the prompt first opened, so typing a new path replaces the
        // failed one.
        EXPECT_TRUE(std::get<mode::SaveAs>(run.state().mode).name.replace_on_typing);
    }
    {
        SCOPED_TRACE("Esc leaves and resets the format");
        EditorRun run("hi[|]");
        run.keys("<F10><F2><Esc>");
        (void)run.run();
        EXPECT_TRUE(is_normal(run.state().mode));
        // The table in SaveAsWritesTheNamedFormat expects the same value after a save, even one
        // made with F3.
        EXPECT_EQ(run.state().save_format, 2);
    }
}

TEST(FileDialogs, SaveAsWritesTheNamedFormat) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string file;
        std::string format_keys;
        std::string suffix;
    };
    // The format keys go in before the path, which also shows that F3 leaves the offered name
    // selected: the path typed after it still replaces that name. The capitals in c.MD check that
    // the extension is matched without regard to case.
    const std::vector<Case> cases{
        {"WP 5.1", "a.wp", "", " (WP 5.1)"},
        {"WP 6.0 by F3", "b.wpd", "<F3>", " (WP 6.0)"},
        {"Markdown by the name", "c.MD", "", " (Markdown: lossy; native formatting retained in this session)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.file);
        EditorRun run("hi[|]");
        run.keys("<F10>" + c.format_keys + path + "<Enter>");
        (void)run.run();
        EXPECT_EQ(run.state().status, "Saved " + path + c.suffix);
        EXPECT_EQ(saved_text(path), "hi");
        EXPECT_FALSE(run.state().document.document.modified);
        // The second save of b.wpd below still reports WP 6.0 although this field is back at 2, so
        // it can't be what alone decides the format of a later Ctrl-S.
        EXPECT_EQ(run.state().save_format, 2);
        // These are the bytes the next save compares with the disk. If they weren't refreshed,
        // that save would take the editor's own output for someone else's change.
        EXPECT_EQ(run.state().disk_bytes, read_file(path));
        // Saving again under the same name compares with what was written.
        run.keys("!<Ctrl-s>");
        (void)run.run();
        EXPECT_EQ(run.state().status, "Saved " + path + c.suffix);
        EXPECT_EQ(saved_text(path), "hi!");
    }
}

TEST(FileDialogs, ExitQuestion) {
    TempDir dir;
    {
        SCOPED_TRACE("unmodified leaves at once");
        EditorRun run("hi");
        run.keys("<F7>");
        EXPECT_TRUE(run.run());
    }
    {
        SCOPED_TRACE("N leaves without saving");
        EditorRun run("");
        run.keys("x<F7>n");
        EXPECT_TRUE(run.run());
    }
    {
        SCOPED_TRACE("C and Esc stay");
        EditorRun run("");
        // The second F7 can only ask again if C has closed the first question, so one script
        // covers both ways of staying.
        run.keys("x<F7>c<F7><Esc>");
        EXPECT_FALSE(run.run());
        EXPECT_TRUE(is_normal(run.state().mode));
    }
    {
        SCOPED_TRACE("Y on an untitled document asks for a name, then saves and leaves");
        const std::string path = dir.file("new.wp");
        EditorRun run("");
        run.keys("x<F7>y");
        (void)run.run();
        ASSERT_TRUE(in_mode<mode::SaveAs>(run));
        EXPECT_EQ(std::get<mode::SaveAs>(run.state().mode).name.text, U"UNTITLED.WP");
        // The decision to leave has to outlast the name prompt, and this flag carries it until the
        // save succeeds.
        EXPECT_TRUE(run.state().quit_after_save);
        // Goes on in the same run, with the prompt still open and the exit still pending.
        run.keys(path + "<Enter>");
        EXPECT_TRUE(run.run());
        EXPECT_EQ(saved_text(path), "x");
    }
    {
        SCOPED_TRACE("Esc in that prompt cancels the exit too");
        EditorRun run("");
        run.keys("x<F7>y<Esc>");
        EXPECT_FALSE(run.run());
        // If the flag stayed set, a later ordinary save could close the editor.
        EXPECT_FALSE(run.state().quit_after_save);
    }
    {
        SCOPED_TRACE("Y with a name saves and leaves");
        const std::string path = dir.file("named.wp");
        EditorRun run("", on_file(path));
        run.keys("ok<F7>y");
        EXPECT_TRUE(run.run());
        EXPECT_EQ(saved_text(path), "ok");
    }
    {
        SCOPED_TRACE("a failed save stays");
        const std::string path = dir.file("named.wp");
        // named.wp still holds the text saved in the block before, so this run loads an existing
        // file.
        EditorRun run("", on_file(path));
        // Changes the file behind the editor's back after loading, which makes the save that Y
        // starts fail.
        write_file(path, {'z'});
        run.keys("ok<F7>y");
        EXPECT_FALSE(run.run());
        EXPECT_TRUE(run.state().status.starts_with("Save failed: " + path + ": file changed on disk"))
            << run.state().status;
        EXPECT_EQ(read_file(path), Bytes{'z'});
    }
}

// A Markdown save that leaves a note out: the status names it, and Exit
// asks before the note is lost, offering Save As in a WP form.
TEST(FileDialogs, ExitAfterASaveThatLeftSomethingOut) {
    // The footnote is what Markdown can't keep here; the plain letters around it survive the save.
    const std::string kNote = "ab[Footnote 1: note][|]";
    struct Case {
        const char* name;
        std::string fixture;
        std::string keys;  // "{md}", "{md2}" and "{wp}" stand for paths in the test's folder
        bool leaves;
        std::string left_out;  // of the Exit question shown; empty for none
    };
    // The rows differ in what happens after the first lossy save. With {md2}, the typed name
    // replaces the offered WP name, the note is left out again and the question returns, now
    // naming y.md. With z typed first, F7 asks the ordinary Exit question; Y saves to x.md, loses
    // the note again and so leads to this question instead of leaving.
    const std::vector<Case> cases{
        {"F7 asks", kNote, "<F10>{md}<Enter><F7>", false, "Left out of x.md: 1 footnote"},
        {"N leaves", kNote, "<F10>{md}<Enter><F7>n", true, ""},
        {"C stays", kNote, "<F10>{md}<Enter><F7>c", false, ""},
        {"Y saves as WP and leaves", kNote, "<F10>{md}<Enter><F7>y<Enter>", true, ""},
        {"Markdown again asks again", kNote, "<F10>{md}<Enter><F7>y{md2}<Enter>", false,
         "Left out of y.md: 1 footnote"},
        {"a WP save since leaves at once", kNote, "<F10>{md}<Enter><F10>{wp}<Enter><F7>", true, ""},
        {"after changes the save asks next", kNote, "<F10>{md}<Enter>z<F7>y", false, "Left out of x.md: 1 footnote"},
        {"nothing left out leaves at once", "ab[|]", "<F10>{md}<Enter><F7>", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string keys = c.keys;
        // The first pair is spelled out so that the braced ones after it take its type. The order
        // is free, because "{md}" isn't part of "{md2}".
        for (const auto& [mark, file] : {std::pair{"{md2}", "y.md"}, {"{md}", "x.md"}, {"{wp}", "x.wp"}}) {
            // Searches from the start after each replacement until the mark is gone, which ends
            // because the inserted path doesn't contain the mark.
            for (std::size_t at; (at = keys.find(mark)) != std::string::npos;) {
                keys.replace(at, std::string_view(mark).size(), dir.file(file));
            }
        }
        EditorRun run(c.fixture);
        run.keys(keys);
        EXPECT_EQ(run.run().has_value(), c.leaves);
        if (c.left_out.empty()) {
            // For a row that stays, the question must be closed. A run that has left may still
            // hold ExitPrompt as its last mode, so the check passes whatever the mode is there.
            EXPECT_FALSE(in_mode<mode::ExitPrompt>(run) && !c.leaves);
            continue;
        }
        ASSERT_TRUE(in_mode<mode::ExitPrompt>(run));
        EXPECT_EQ(std::get<mode::ExitPrompt>(run.state().mode).left_out, c.left_out);
        EXPECT_NE(screen_text(run).find(c.left_out), std::string::npos) << screen_text(run);
        EXPECT_NE(screen_text(run).find("Save as WP?  Y Yes   N No   C Cancel"), std::string::npos);
    }
}

// The only file in a folder.
std::string only_file_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().string());
    // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
    // function that returns one. The line below therefore has to cope with an empty folder.
    EXPECT_EQ(found.size(), 1u) << folder;
    return found.empty() ? std::string() : found[0];
}

// Save As onto an existing file asks first; Y saves over it and keeps what
// it held in a backup, as Ctrl-S does. After a lossy Markdown save of a
// document saved as letter.wp, Exit's "Save as WP?" offers letter.wp
// itself: it is replaced, and the editor leaves.
TEST(FileDialogs, SaveAsOntoAnExistingFileAsksAndKeepsABackup) {
    TempDir dir;
    {
        SCOPED_TRACE("Save As onto another file");
        const std::string taken = dir.file("taken.wp");
        write_file(taken, ascii("keep"));
        EditorRun run("hi[|]");
        run.keys("<F10>" + taken + "<Enter>y");
        (void)run.run();
        EXPECT_EQ(run.state().status, "Saved " + taken + " (WP 5.1)");
        EXPECT_NE(read_file(taken), ascii("keep"));
        // Backups lie beside the file, in a folder named after it with a leading dot and the
        // suffix .ru51-backups. The single file there must hold the bytes from before the
        // replacement.
        EXPECT_EQ(read_file(only_file_in(dir.file(".taken.wp.ru51-backups"))), ascii("keep"));
    }
    SCOPED_TRACE("Exit's Save as WP onto the file's own name");
    const std::string letter = dir.file("letter.wp");
    EditorRun run("ab[Footnote 1: note][|]");
    run.keys("<F10>" + letter + "<Enter>");
    (void)run.run();
    // Kept to compare with the backup, which must hold this first version.
    const Bytes first = read_file(letter);
    // The c makes the later WP file differ from the first one, so the comparison at the end can
    // tell that letter.wp was really rewritten. The Markdown save then makes letter.md the
    // document's file.
    run.keys("c<F10>" + dir.file("letter.md") + "<Enter>");
    (void)run.run();
    ASSERT_EQ(run.state().file_path, std::filesystem::path(dir.file("letter.md"))) << run.state().status;
    // Y offers letter.wp, and because that file exists, Enter leads to the Replace question rather
    // than to a save.
    run.keys("<F7>y<Enter>");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::SaveAs>(run));
    EXPECT_NE(screen_text(run).find("Replace letter.wp? Y/N"), std::string::npos) << screen_text(run);
    // This one key has to carry two decisions through: the replacement and the exit asked for
    // earlier.
    run.keys("y");
    EXPECT_TRUE(run.run());
    EXPECT_NE(read_file(letter), first);
    EXPECT_EQ(read_file(only_file_in(dir.file(".letter.wp.ru51-backups"))), first);
}

// Save Copy (Ctrl-Shift-S) writes the copy and leaves the document as it
// was: its name, its format, its modified state (F7 still asks), and the
// next Ctrl-S goes to its own file. A name that holds a file is refused
// without a Replace question and the file stays.
TEST(FileDialogs, SaveCopyLeavesTheDocumentAndNeverReplacesAFile) {
    struct Case {
        const char* what;
        std::string copy_name;
        // Whether a file already stands under the name, in which case the copy must be refused.
        bool taken;
        std::string status_start;
    };
    // One folder serves all rows, so each pass writes doc.wp afresh and removes its copy at the
    // end.
    TempDir dir;
    const Case cases[] = {
        {"a WP copy", "copy.wp", false, "Copy saved as "},
        {"a Markdown copy", "copy.md", false, "Copy saved as "},
        {"a name that holds a file", "taken.wp", true, "Save Copy failed: "},
        {"the document's own name", "doc.wp", true, "Save Copy failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("doc.wp");
        const Bytes original = read_file(data_path(kCorpusFile));
        write_file(path, original);
        const std::string copy = dir.file(c.copy_name);
        // For the row that names doc.wp itself, the file is already there and must keep the
        // document's bytes, so "keep" isn't written over it.
        if (c.taken && c.copy_name != "doc.wp") write_file(copy, ascii("keep"));
        // Left empty when no file is expected, as it is compared only for the taken names.
        const Bytes copy_before = c.taken ? read_file(copy) : Bytes{};
        EditorRun run("", on_file(path));
        run.keys("Typed<Ctrl-Shift-s>");
        (void)run.run();
        // Save Copy shares the SaveAs mode with F10, so the title on the screen is what tells the
        // two apart.
        ASSERT_TRUE(in_mode<mode::SaveAs>(run));
        EXPECT_NE(screen_text(run).find("Save Copy"), std::string::npos) << screen_text(run);
        run.keys(copy + "<Enter>");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with(c.status_start)) << run.state().status;
        EXPECT_EQ(run.state().file_path, std::filesystem::path(path));
        EXPECT_TRUE(run.state().document.document.modified);
        // The typed text is in the editor and perhaps in the copy, but the document's own file
        // must not have changed yet.
        EXPECT_EQ(read_file(path), original);
        if (c.taken) {
            // Still asking for a name, the file as it was.
            EXPECT_TRUE(in_mode<mode::SaveAs>(run));
            EXPECT_EQ(screen_text(run).find("Replace"), std::string::npos) << screen_text(run);
            EXPECT_EQ(read_file(copy), copy_before);
            // Closes the prompt left open by the refusal, so that the F7 below is pressed in the
            // text.
            run.keys("<Esc>");
            (void)run.run();
        } else {
            EXPECT_TRUE(in_mode<mode::Normal>(run));
            EXPECT_NE(run.state().status.find("still editing doc.wp"), std::string::npos) << run.state().status;
            // A Markdown copy is read as raw bytes, and a WP copy is reopened and reduced to its
            // characters. Both must contain the typed word.
            const std::string text = c.copy_name.ends_with(".md") ? [&] {
                const Bytes bytes = read_file(copy);
                return std::string(bytes.begin(), bytes.end());
            }() : saved_text(copy);
            EXPECT_NE(text.find("Typed"), std::string::npos);
        }
        // F7 still asks; the next Ctrl-S saves the document's own file.
        run.keys("<F7>");
        (void)run.run();
        EXPECT_TRUE(in_mode<mode::ExitPrompt>(run));
        // C goes back to the text, and Ctrl-S must then write doc.wp, not the name given to the
        // copy.
        run.keys("c<Ctrl-s>");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with("Saved " + path + " (WP 5.1)")) << run.state().status;
        EXPECT_NE(saved_text(path).find("Typed"), std::string::npos);
        std::filesystem::remove(copy);
    }
}

TEST(FileDialogs, ALossySaveNamesWhatItLeftOutAndSavesAsWpToKeepIt) {
    TempDir dir;
    const std::string markdown = dir.file("x.md");
    EditorRun run("ab[Footnote 1: note][|]");
    run.keys("<F10>" + markdown + "<Enter>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Saved " + markdown + "; Left out of the Markdown: 1 footnote");
    // Y offers the same name as WP; the WP file holds the note.
    run.keys("<F7>y");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::SaveAs>(run));
    // The offer keeps folder and stem and changes .md to .wp. The field holds Unicode scalars, so
    // the expected path is converted from UTF-8 first.
    EXPECT_EQ(std::get<mode::SaveAs>(run.state().mode).name.text, utf8_to_scalars(dir.file("x.wp")).value());
    // No Y is needed after Enter, because x.wp doesn't exist and there is nothing to replace.
    run.keys("<Enter>");
    EXPECT_TRUE(run.run());
    auto saved = open_document(dir.file("x.wp"));
    ASSERT_TRUE(saved);
    // The note is looked for as a Subdocument element, since saved_text counts Char elements and
    // would give the same answer with or without it.
    EXPECT_TRUE(std::ranges::any_of(saved->document.elements, [](const Element& element) {
        return std::holds_alternative<element_kind::Subdocument>(element.kind);
    }));
}

TEST(FileDialogs, QuittingKeepsTheSnapshotOfAModifiedDocumentOnly) {
    // Right after a save the read-back check may still run: a quit then
    // neither loses the snapshot of later edits nor writes one for nothing.
    struct Case {
        const char* name;
        const char* keys;
        std::optional<std::string> snapshot;  // its text, when one is kept
    };
    std::string text;
    // Two thousand times six characters makes 12,000, so the check after a save has a long text to
    // read back and is more likely to be running still when the quit comes.
    for (int i = 0; i < 2000; ++i) text += "words ";
    // The file opens with the cursor at its start, so typed letters come before the text: x, a
    // save, then y gives a snapshot starting with xy, while doc.wp itself was saved with the x
    // alone.
    const std::vector<Case> cases{
        {"modified, N", "x<F7>n", "x" + text},
        {"saved, then at once", "x<Ctrl-s><F7>", std::nullopt},
        {"saved, edited, then N", "x<Ctrl-s>y<F7>n", "xy" + text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("doc.wp");
        {
            // Sets the path without load_file, so the document is the fixture text and Ctrl-S has
            // a name to write to without asking.
            RunSettings untitled;
            untitled.path = path;
            EditorRun writer(text, untitled);
            writer.keys("<Ctrl-s>");
            (void)writer.run();
            ASSERT_EQ(saved_text(path), text);
        }
        EditorRun run("", on_file(path));
        run.keys(c.keys);
        EXPECT_TRUE(run.run());
        // The state names this path even when no snapshot was kept, so the file's existence has to
        // be checked separately.
        const std::filesystem::path snapshot = run.state().recovery_file;
        if (c.snapshot) {
            EXPECT_EQ(saved_text(snapshot.string()), *c.snapshot);
        } else {
            EXPECT_FALSE(std::filesystem::exists(snapshot));
            EXPECT_EQ(saved_text(path), "x" + text);
        }
    }
}

TEST(FileDialogs, RecoverySnapshotsAndTheirQuestion) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    write_file(path, read_file(data_path(kCorpusFile)));
    std::filesystem::path snapshot;
    {
        // The run goes out of scope without an Exit, so its snapshot stays behind as it would
        // after a crash.
        EditorRun run("", on_file(path));
        run.keys("typed");
        (void)run.run();
        // Thirty seconds on, the next pass starts the snapshot, written on
        // its own thread.
        run.clock().advance(std::chrono::seconds(30));
        // Moving the clock does nothing by itself; a key is needed to give the editor another pass
        // in which to notice the time.
        run.keys("<Right>");
        (void)run.run();
        // Without this wait, the check that the file exists would race with the thread that writes
        // it.
        wait_for_recovery_snapshot(run.state());
        snapshot = run.state().recovery_file;
        ASSERT_TRUE(std::filesystem::exists(snapshot));
    }
    {
        SCOPED_TRACE("N keeps the original and the snapshot");
        EditorRun run("", on_file(path));
        // The question stands before any key is pressed, because loading doc.wp finds the snapshot
        // left by the earlier run.
        ASSERT_TRUE(in_mode<mode::Recovery>(run));
        run.keys("n");
        (void)run.run();
        EXPECT_FALSE(run.state().document.document.modified);
        // The snapshot has to survive N, and the run below depends on it to be asked again.
        EXPECT_TRUE(std::filesystem::exists(snapshot));
    }
    EditorRun run("", on_file(path));
    run.keys("r");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Recovered; F10 saves to the original filename");
    // The recovered text isn't in doc.wp yet, so the document counts as modified although nothing
    // was typed in this run.
    EXPECT_TRUE(run.state().document.document.modified);
    // Remembers which snapshot the text came from, so that the next successful save can delete it.
    EXPECT_EQ(run.state().found_recovery_file, snapshot);
    EXPECT_EQ(run.state().file_path, std::filesystem::path(path));
    // Recovery isn't an undo step, so Undo can't take the document back to the text from before
    // it.
    EXPECT_TRUE(run.state().history.undo_list.empty());
    // Saving removes the snapshot it came from.
    run.keys("<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
    EXPECT_FALSE(std::filesystem::exists(snapshot));
    EXPECT_TRUE(saved_text(path).starts_with("typed"));
    EXPECT_FALSE(run.state().found_recovery_file);
}

TEST(FileDialogs, Retrieve) {
    TempDir dir;
    const std::string made = dir.file("made.wp");
    {
        EditorRun run("abc[|]");
        run.keys("<F10>" + made + "<Enter>");
        (void)run.run();
        ASSERT_EQ(saved_text(made), "abc");
    }
    // A blank document as `new` writes it; the same with one picture
    // counted in its graphics packet; a Markdown file of one line.
    const std::string blank = dir.file("blank.wp");
    const std::string picture = dir.file("picture.wp");
    const Bytes blank_bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().end());
    write_file(blank, blank_bytes);
    Bytes picture_bytes = blank_bytes;
    picture_bytes[74] = 1;
    write_file(picture, picture_bytes);
    const std::string markdown = dir.file("line.md");
    write_file(markdown, Bytes{'d', 'e', 'f', '\n'});
    // Shared by the two rows whose files bring resources of their own: font names in one, a
    // picture in the other.
    const std::string refused =
        "Retrieve into nonempty text needs prefix-resource merging; open this file in an empty document";
    struct Case {
        const char* name;
        const char* fixture;
        std::string path;
        std::string document;
        std::string status;
    };
    // Text goes in at the cursor, which ends up after it: "x[|]y" with abc becomes "xabc[|]y".
    // Into an empty document the file is opened instead, and the cursor stands at its start. A
    // refused or missing file must leave the fixture exactly as it was. The picture file differs
    // from the accepted blank one in a single byte.
    const std::vector<Case> cases{
        {"a folder does not exist", "x[|]", dir.path(), "x[|]", "File does not exist"},
        {"a missing file", "x[|]", dir.file("none.wp"), "x[|]", "File does not exist"},
        {"a saved document goes in at the cursor", "x[|]y", made, "xabc[|]y", "Retrieved"},
        {"a one-line Markdown file", "x[|]", markdown, "xdef[HRt][|]", "Retrieved"},
        {"a blank document", "x[|]", blank, "x[|]", "Retrieved"},
        {"a file with font names is refused", "x[|]", data_path("corpus/HEISE.wp"), "x[|]", refused},
        {"a file with a picture is refused", "x[|]", picture, "x[|]", refused},
        {"into an empty document it opens", "", made, "[|]abc", "Retrieved"},
        // Codes kept from a WP 6.x file that the document could not then
        // be saved with, in any format.
        {"a WP 6.x file with kept codes is refused", "x[|]", data_path("wp6/notes.wpd"), "x[|]",
         "Retrieve refused: WP 6.0 code at element 1 has no WP 5.1 conversion; source file was not changed; open "
         "this file in an empty document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.keys("<Shift-F10>" + c.path + "<Enter>");
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
        EXPECT_EQ(run.state().status, c.status);
    }
    EditorRun run("");
    run.keys("<Shift-F10>" + made + "<Enter>");
    (void)run.run();
    // Opening into an empty document also takes over the file's name and its place on disk, and
    // the result counts as unmodified.
    EXPECT_EQ(run.state().file_path, std::filesystem::path(made));
    EXPECT_EQ(run.state().disk_path, std::filesystem::path(made));
    EXPECT_FALSE(run.state().document.document.modified);
    // A later Ctrl-S writes to the retrieved file.
    run.keys("<Home><Home><Down>!<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(saved_text(made), "abc!");
}

TEST(FileDialogs, ListFilesOpensFoldersAndRetrievesFiles) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    const std::string made = dir.file("sub/made.wp");
    {
        EditorRun run("abc[|]");
        run.keys("<F10>" + made + "<Enter>");
        (void)run.run();
    }
    write_file(dir.file("doc.wp"), read_file(data_path(kCorpusFile)));
    EditorRun run("", on_file(dir.file("doc.wp")));
    run.keys("<F5>");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::ListFiles>(run));
    // Refers into the mode held by the state, so it is used only until the next run(); the folder
    // is fetched afresh after that.
    const auto& list = std::get<mode::ListFiles>(run.state().mode);
    EXPECT_EQ(list.folder, std::filesystem::path(dir.path()));
    // The parent folder, sub and doc.wp. Folders come before files: sub stands at index 1 although
    // doc.wp would precede it by name.
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[1], std::filesystem::path(dir.file("sub")));
    EXPECT_NE(screen_text(run).find("List Files: " + dir.path()), std::string::npos);
    EXPECT_NE(screen_text(run).find("  sub/"), std::string::npos);
    run.keys("<Down><Enter>");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::ListFiles>(run));
    EXPECT_EQ(std::get<mode::ListFiles>(run.state().mode).folder, std::filesystem::path(dir.file("sub")));
    // An empty document takes the file over.
    EditorRun empty("");
    empty.keys("<F5>");
    (void)empty.run();
    // F5 in an untitled document lists a folder outside this test's, so the list is replaced by
    // one with known entries and the selection at 0. Down then reaches made.wp at index 1, and 1
    // retrieves it.
    std::get<mode::ListFiles>(empty.state().mode) = mode::ListFiles{dir.file("sub"), {dir.path(), made}, 0};
    empty.keys("<Down>1");
    (void)empty.run();
    EXPECT_EQ(empty.state().status, "Retrieved");
    EXPECT_EQ(empty.document(), "[|]abc");
}

TEST(FileDialogs, ListFilesNamesTheCurrentFolderAsItself) {
    // A document opened by a relative path of two components: the listed
    // folder's parent is the current folder, shown as ".".
    std::filesystem::create_directory("folder");
    // Written under the working directory rather than a TempDir, because the case depends on a
    // relative path.
    write_file("folder/doc.wp", read_file(data_path(kCorpusFile)));
    EditorRun run("", on_file("folder/doc.wp"));
    run.keys("<F5>");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::ListFiles>(run));
    // The parent of the one-part path "folder" is an empty path, which the list must show as "./".
    // Printed as it stands, it would leave a bare slash, ruled out below.
    EXPECT_EQ(std::get<mode::ListFiles>(run.state().mode).entries.front(), std::filesystem::path());
    EXPECT_NE(screen_text(run).find("List Files: folder"), std::string::npos);
    EXPECT_NE(screen_text(run).find("> ./"), std::string::npos) << screen_text(run);
    EXPECT_EQ(screen_text(run).find("> /"), std::string::npos);
    // Opened, it lists the current folder under the same name, after its
    // own parent.
    run.keys("<Enter>");
    (void)run.run();
    ASSERT_TRUE(in_mode<mode::ListFiles>(run));
    // The newline pins the whole name, since "List Files: ." alone would also match "..".
    EXPECT_NE(screen_text(run).find("List Files: .\n"), std::string::npos) << screen_text(run);
    EXPECT_NE(screen_text(run).find("> ../"), std::string::npos) << screen_text(run);
    EXPECT_NE(screen_text(run).find("  folder/"), std::string::npos);
}

TEST(FileDialogs, LatexExportFromThePrintMenu) {
    TempDir dir;
    {
        SCOPED_TRACE("an untitled document exports as UNTITLED.tex in the current folder");
        const std::string tex = (std::filesystem::current_path() / "UNTITLED.tex").string();
        // One left by an earlier run would be asked about first.
        std::filesystem::remove(tex);
        EditorRun run("hi[|]");
        run.keys("<Shift-F7>2");
        (void)run.run();
        // The blank document's own codes give a caveat.
        EXPECT_EQ(run.state().status, "Wrote " + tex + "; 1 export caveats (see LaTeX comments / compatibility.md)");
        EXPECT_TRUE(std::filesystem::exists(tex));
        EXPECT_TRUE(is_normal(run.state().mode));
    }
    {
        SCOPED_TRACE("beside a named document");
        const std::string path = dir.file("letter.wp");
        EditorRun run("", on_file(path));
        // The menu takes l as well as 2 for LaTeX. The file letter.wp was never written, so its
        // name alone decides where the output goes.
        run.keys("hi<Shift-F7>l");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with("Wrote " + dir.file("letter.tex") + ";")) << run.state().status;
    }
    {
        SCOPED_TRACE("never over the document itself");
        // With the document itself named report.tex, the output name is the same as its own.
        // Neither exists on disk yet, so the refusal has to come from the path.
        const std::string path = dir.file("report.tex");
        EditorRun run("", on_file(path));
        run.keys("hi<Shift-F7>2");
        (void)run.run();
        EXPECT_EQ(run.state().status,
                  "Export failed: LaTeX output would overwrite the native document; use the CLI with a different "
                  "output path");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        SCOPED_TRACE("nor over a link to it");
        const std::string path = dir.file("linked.wp");
        write_file(path, read_file(data_path(kCorpusFile)));
        // The names linked.wp and linked.tex differ but lead to one file, so comparing paths as
        // text wouldn't catch this; the link has to be followed.
        std::filesystem::create_symlink(path, dir.file("linked.tex"));
        EditorRun run("", on_file(path));
        run.keys("<Shift-F7>2");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with("Export failed: LaTeX output would overwrite"))
            << run.state().status;
        EXPECT_EQ(read_file(path), read_file(data_path(kCorpusFile)));
    }
}

TEST(FileDialogs, UndeleteWalksItsList) {
    struct Case {
        const char* name;
        const char* keys;
        std::size_t index;
    };
    // Three separate deletions: c (newest), then b, then a.
    const std::vector<Case> cases{
        {"opens on the newest", "<Esc>", 0},
        {"down goes older", "<Esc><Down>", 1},
        {"and wraps to the newest", "<Esc><Down><Down><Down>", 0},
        {"2 is down", "<Esc>22", 2},
        {"up stops at the newest", "<Esc><Up><Up>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("a-b-c[|]");
        // The Left between deletions steps over a dash and keeps them separate. The text goes from
        // a-b-c to a-b-, then a-- and finally --, with the cursor in front.
        run.keys(std::string("<Backspace><Left><Backspace><Left><Backspace>") + c.keys);
        (void)run.run();
        ASSERT_TRUE(in_mode<mode::Undelete>(run));
        EXPECT_EQ(std::get<mode::Undelete>(run.state().mode).index, c.index);
    }
    EditorRun run("a-b-c[|]");
    // Down moves from c to b, and 1 restores b at the cursor in front of the two dashes.
    run.keys("<Backspace><Left><Backspace><Left><Backspace><Esc><Down>1");
    (void)run.run();
    EXPECT_EQ(run.document(), "b[|]--");
    // Restoring a deletion doesn't take it off the list, so b can be restored again.
    EXPECT_EQ(run.state().deletions.size(), 3u);
}

}  // namespace
}  // namespace vt::test
