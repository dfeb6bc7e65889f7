// Exports from the Print menu through the event loop: files already there
// are replaced only after Y, and the PDF is typeset on its worker (a
// stand-in lualatex on PATH) while the loop keeps drawing, with the keys
// typed meanwhile dropped and Esc stopping the typesetter and its helpers.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "editor/files/export_from_editor.hpp"
#include "editor/harness/editor_run.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

RunSettings on_file(const std::string& path) {
    RunSettings settings;
    settings.path = path;
    return settings;
}

std::string text_of(const std::string& path) {
    const Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Waits (up to the busy machine's limit) until the condition holds.
std::string screen_text(const EditorRun& run) {
    std::string text;
    for (const std::string& row : run.screen()) text += row + "\n";
    return text;
}

// A lualatex stand-in that writes its PDF once the file `go` exists.
void add_gated_lualatex(const StubPrograms& stubs, const TempDir& dir) {
    stubs.add("lualatex", "for last; do :; done\n"
                          "while [ ! -e " + shell_quote(dir.file("go")) + " ]; do sleep 0.02; done\n"
                          "printf '%%PDF-1.4 stub' > \"$(dirname \"$last\")/document.pdf\"");
}

TEST(PrintMenuExport, ExistingFilesAreReplacedOnlyAfterYes) {
    StubPrograms stubs;
    const ScopedEnv path = stubs.put_first_on_path();
    struct Case {
        const char* name;
        const char* choice;  // the print menu's key
        bool tex_there;
        bool pdf_there;
        const char* answer;  // "" when no question is asked
        bool written;
    };
    const Case cases[] = {
        {"LaTeX over a file, Y", "2", true, false, "y", true},
        {"LaTeX over a file, N", "2", true, false, "n", false},
        {"LaTeX over a file, Esc", "2", true, false, "<Esc>", false},
        {"both, only the PDF there, N writes neither", "3", false, true, "N", false},
        {"both over two files, Y", "3", true, true, "Y", true},
        {"PDF over a file, F1", "1", false, true, "<F1>", false},
        {"nothing there: no question", "3", false, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        add_gated_lualatex(stubs, dir);
        write_file(dir.file("go"), {});
        const std::string tex = dir.file("doc.tex");
        const std::string pdf = dir.file("doc.pdf");
        if (c.tex_there) write_file(tex, {'o', 'l', 'd'});
        if (c.pdf_there) write_file(pdf, {'o', 'l', 'd'});
        EditorRun run("Some text", on_file(dir.file("doc.wp")));
        run.keys(std::string("<Shift-F7>") + c.choice);
        if (*c.answer != 0) {
            run.terminal().then([&] {
                const auto* menu = std::get_if<mode::PrintMenu>(&run.state().mode);
                ASSERT_NE(menu, nullptr);
                std::vector<fs::path> asked;
                if (c.tex_there && *c.choice != '1') asked.push_back(tex);
                if (c.pdf_there && *c.choice != '2') asked.push_back(pdf);
                EXPECT_EQ(menu->replaces, asked);
                EXPECT_NE(screen_text(run).find("Replace?  Y Yes   N No"), std::string::npos) << screen_text(run);
                // Nothing was written before the answer.
                EXPECT_EQ(fs::exists(tex), c.tex_there);
                if (c.tex_there) {
                    EXPECT_EQ(text_of(tex), "old");
                }
            });
            run.keys(c.answer);
        }
        const bool typesets = c.written && *c.choice != '2';
        if (typesets) {
            run.terminal().then([&] {
                EXPECT_TRUE(wait_until([&] { return take_pdf_export_result(run.state()); }));
            });
        }
        (void)run.run();
        EXPECT_TRUE(is_normal(run.state().mode));
        if (!c.written) {
            EXPECT_EQ(run.state().status, kExportNotReplaced);
            EXPECT_EQ(fs::exists(tex), c.tex_there);
            if (c.tex_there) {
                EXPECT_EQ(text_of(tex), "old");
            }
            EXPECT_EQ(fs::exists(pdf), c.pdf_there);
            if (c.pdf_there) {
                EXPECT_EQ(text_of(pdf), "old");
            }
            continue;
        }
        EXPECT_TRUE(run.state().status.starts_with("Wrote ")) << run.state().status;
        if (*c.choice != '1') {
            EXPECT_NE(text_of(tex).find("Some text"), std::string::npos);
        }
        if (*c.choice != '2') {
            EXPECT_EQ(text_of(pdf), "%PDF-1.4 stub");
        }
    }
}

TEST(PrintMenuExport, PdfTypesetsWhileTheLoopDrawsAndKeysAreDropped) {
    StubPrograms stubs;
    const ScopedEnv path = stubs.put_first_on_path();
    TempDir dir;
    add_gated_lualatex(stubs, dir);
    const std::string pdf = dir.file("doc.pdf");
    EditorRun run("Some text[|]", on_file(dir.file("doc.wp")));
    run.keys("<Shift-F7>1");
    run.terminal().then([&] {
        // The status says what runs before anything is typeset; the menu is gone.
        EXPECT_TRUE(is_normal(run.state().mode));
        EXPECT_EQ(run.state().status, "Typesetting " + pdf + "\u2026 Esc cancels");
        EXPECT_NE(screen_text(run).find("Typesetting"), std::string::npos) << screen_text(run);
        EXPECT_EQ(screen_text(run).find("View Document"), std::string::npos) << screen_text(run);
    });
    // Keys, a paste and a click while it runs go nowhere.
    run.keys("1x<Enter><Ctrl-s>");
    run.terminal().type("\x1b[200~pasted\x1b[201~");
    run.terminal().then([&] {
        EXPECT_TRUE(pdf_export_running(run.state().pdf_export));
        write_file(dir.file("go"), {});
        // The callback runs on the loop's thread: it takes the reply itself.
        EXPECT_TRUE(wait_until([&] { return take_pdf_export_result(run.state()); }));
    });
    run.keys("!");
    (void)run.run();
    // A PDF has no comments to hold the warnings: they are in the Print
    // menu.
    EXPECT_EQ(run.state().status, "Wrote " + pdf + "; 1 export warnings (listed in the Print menu)");
    EXPECT_EQ(run.document(), "Some text![|]");
    EXPECT_EQ(text_of(pdf), "%PDF-1.4 stub");
    EXPECT_FALSE(fs::exists(dir.file(".doc.wp.ru51-backups")));
}

// The Print menu shows the warnings of an export of the document under its
// choices, where a PDF user sees them.
TEST(PrintMenuExport, TheMenuListsTheExportsWarnings) {
    EditorRun run("Some text[|]");
    run.keys("<Shift-F7>");
    (void)run.run();
    const std::string screen = screen_text(run);
    EXPECT_NE(screen.find("View Document"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Export warnings:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("- Modern font metrics and pagination"), std::string::npos) << screen;
}

TEST(PrintMenuExport, EscAndAHangUpEndTheTypesetterAndItsHelpers) {
    for (const bool hang_up : {false, true}) {
        SCOPED_TRACE(hang_up ? "hang-up" : "Esc");
        StubPrograms stubs;
        const ScopedEnv path = stubs.put_first_on_path();
        TempDir dir;
        const std::string started = dir.file("lualatex.pid");
        const std::string helper = dir.file("helper.pid");
        stubs.add("lualatex", "sleep 600 & echo $! > " + shell_quote(helper) + "\necho $$ > " +
                                  shell_quote(started) + "\nwait");
        {
            EditorRun run("Some text[|]", on_file(dir.file("doc.wp")));
            run.keys("<Shift-F7>1");
            run.terminal().then([&] { EXPECT_TRUE(wait_until([&] { return fs::exists(started); })); });
            run.keys("ab");
            if (hang_up) {
                run.terminal().then([&] { run.signals().raise(SIGHUP); });
                run.keys("c");
                EXPECT_FALSE(run.run().has_value());
            } else {
                run.keys("<Esc>");
                run.terminal().then([&] {
                    // Killed by the time the status says so; the system
                    // ends a killed process in its own time.
                    EXPECT_EQ(run.state().status, kPdfExportCancelled);
                    EXPECT_TRUE(wait_until([&] { return process_ended(started); }, kPromptly));
                    EXPECT_TRUE(wait_until([&] { return process_ended(helper); }, kPromptly));
                });
                run.keys("c");
                (void)run.run();
                EXPECT_EQ(run.state().status, kPdfExportCancelled);
                EXPECT_EQ(run.document(), "Some textc[|]");
            }
        }
        // The editor is gone (a hang-up) or the job was cancelled: neither
        // the stand-in nor its helper runs on.
        EXPECT_TRUE(wait_until([&] { return process_ended(started) && process_ended(helper); }, kPromptly));
        EXPECT_FALSE(fs::exists(dir.file("doc.pdf")));
    }
}

}  // namespace
}  // namespace vt::test
