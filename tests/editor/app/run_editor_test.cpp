// The editor's start and end on a scripted terminal: the set-up and restore
// bytes with their flushes, the failures on the way, the facts it starts
// with, and the probes' answers.
#include "editor/app/run_editor.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <new>

#include "base/fatal_error.hpp"
#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "editor/app/left_to_exit.hpp"
#include "editor/app/startup_probes.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fake_terminal.hpp"
#include "support/test_support.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

using test::EditorRun;
using test::FakeClock;
using test::FakeSignals;
using test::FakeTerminal;
using test::ProbeProfile;
using test::RunSettings;

// Drives the editor from terminal set-up to restore against a scripted terminal, a fake clock and
// fake signals, then compares the bytes written and the state reached. Tests about bytes, failures
// and the way a run ends use Fake and mostly call run_editor directly; tests about the starting
// state use EditorRun, whose state can be read before and after run(). In the expected strings "|"
// marks a flush, so they pin where the output was flushed as well as its order. A script that runs
// out of input counts as a disconnected terminal, so even an ordinary run here comes back as an
// error. Tests that compare restore bytes fix RU51_TMUX_PASSTHROUGH first, because it changes
// those bytes.
const std::string kSetUp = "\x1b[?1049h|\x1b[?7l|\x1b[?2004h|" + std::string(kMouseModesOn) + "\x1b[?25l|";
// Both keyboard modes turned off, whichever the probe chose; the main
// screen back last, once the terminal is in line mode again.
const std::string kRestoreAfterPush =
    "\x1b[?5522l\x1b]72;t=A\x1b\\\x1b[<1u\x1b[>4m|\x1b[?2004l|\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l|"
    "\x1b[?7h|"
    "\x1b[0m|\x1b[0m|\x1b[75m\x1b[2J|\x1b[1;1H|\x1b[?25h||\x1b[?1049l|";
// The same restore without the two keyboard resets and the flush that follows them, so its first
// flush comes only after bracketed paste is turned off. It is expected when set-up itself breaks
// off early.
const std::string kRestoreWithoutPush =
    "\x1b[?5522l\x1b]72;t=A\x1b\\\x1b[?2004l|\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l|\x1b[?7h|"
    "\x1b[0m|\x1b[0m|\x1b[75m\x1b[2J|\x1b[1;1H|\x1b[?25h||\x1b[?1049l|";

// Pins the theme, text sizing and graphics so that the runs do not depend on defaults. The file
// stays unset; a test that needs one sets it on the returned copy.
EditOptions options(GraphicsMode graphics = GraphicsMode::None) {
    EditOptions out;
    out.theme = *theme_preset("amber");
    out.graphics = graphics;
    out.text_sizing = TextSizingMode::Off;
    return out;
}

// Member order matters: the terminal is built on the clock, and the platform on the three before
// it. The platform works on these same objects, so what a test scripts or raises through the fake
// reaches the run, and the output can be read afterwards.
struct Fake {
    FakeClock clock;
    FakeTerminal terminal{clock};
    FakeSignals signals;
    EditorPlatform platform{terminal, clock, signals, false};
};

// One typed key is the whole script, so the run goes through set-up, load and loop and ends when
// the input does. The middle of the output is left open; only its start and its end are pinned.
TEST(RunEditor, SetsUpAndRestoresTheTerminalInOrder) {
    test::ScopedEnvironment tmux;
    tmux.unset("RU51_TMUX_PASSTHROUGH");
    Fake fake;
    fake.terminal.type("x");
    const auto result = run_editor(options(), fake.platform);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "terminal disconnected");
    const std::string marked = fake.terminal.flush_marked();
    EXPECT_TRUE(marked.starts_with(kSetUp)) << testing::PrintToString(marked.substr(0, 120));
    EXPECT_TRUE(marked.ends_with(kRestoreAfterPush)) << testing::PrintToString(marked.substr(marked.size() - 200));
    EXPECT_EQ(fake.terminal.raw_mode_entries(), 1);
    EXPECT_FALSE(fake.terminal.raw_mode());
    // Leaving the alternate screen is the one thing written after raw mode ends. Any other restore
    // byte showing up here would mean that raw mode was left too early.
    EXPECT_EQ(fake.terminal.output_after_raw_mode(), "\x1b[?1049l");
    EXPECT_FALSE(fake.terminal.input_open());
    // The interrupt and suspend keys send their signals while the document
    // loads, and are keys afterwards.
    EXPECT_EQ(fake.terminal.signal_keys(), (std::vector<bool>{true, false}));
}

// With the passthrough on, the first two sequences travel inside one tmux wrapper: each ESC in
// them is doubled, and a plain ESC backslash closes it. The keyboard resets follow outside the
// wrapper.
TEST(RunEditor, TheRestoreWithdrawalGoesThroughTheTmuxPassthrough) {
    test::ScopedEnvironment tmux;
    tmux.set("RU51_TMUX_PASSTHROUGH", "1");
    EXPECT_TRUE(
        restore_bytes(true).starts_with("\x1bPtmux;\x1b\x1b[?5522l\x1b\x1b]72;t=A\x1b\x1b\\\x1b\\\x1b[<1u\x1b[>4m"));
}

// Makes the start fail at successively later points and checks how much is undone: nothing when
// raw mode was never entered, the short restore when set-up breaks off, and the full restore from
// there on.
TEST(RunEditor, FailuresOnTheWay) {
    test::ScopedEnvironment tmux;
    tmux.unset("RU51_TMUX_PASSTHROUGH");
    {
        SCOPED_TRACE("raw mode refused: nothing written");
        Fake fake;
        fake.terminal.fail_raw_mode();
        EXPECT_FALSE(run_editor(options(), fake.platform));
        EXPECT_EQ(fake.terminal.output(), "");
    }
    // The two requests are alternatives chosen by the probe's answers, so the script has to steer
    // the editor to the one that is made to fail.
    for (const char* request : {"\x1b[>1u", "\x1b[>4;1m"}) {
        SCOPED_TRACE("a refused keyboard request still turns the modes off");
        Fake fake;
        // The reply to the keyboard query must come before the device attributes reply typed next.
        // With it the editor sends the first request; without it, device attributes alone lead to
        // the second.
        if (std::string_view(request) == "\x1b[>1u") fake.terminal.type("\x1b[?0u");
        fake.terminal.type("\x1b[?1;2c");
        fake.terminal.idle_when_done();
        fake.terminal.fail_write_containing(request);
        const auto result = run_editor(options(), fake.platform);
        ASSERT_FALSE(result);
        EXPECT_NE(fake.terminal.output().find(kKeyboardProbe), std::string::npos);
        EXPECT_TRUE(fake.terminal.flush_marked().ends_with(kRestoreAfterPush));
        EXPECT_FALSE(fake.terminal.raw_mode());
    }
    {
        SCOPED_TRACE("an earlier failure restores without the pop");
        Fake fake;
        // The second flush belongs to the line-wrap sequence. Its bytes are already in the output
        // but no "|" follows them, which is why the expected text runs straight on into the
        // restore.
        fake.terminal.fail_flush(2);
        EXPECT_FALSE(run_editor(options(), fake.platform));
        EXPECT_EQ(fake.terminal.flush_marked(), "\x1b[?1049h|\x1b[?7l" + kRestoreWithoutPush);
    }
    {
        SCOPED_TRACE("the first size query is fatal");
        Fake fake;
        // Set-up has succeeded by the time the size is asked for, so the error has to come back
        // together with the full restore.
        fake.terminal.fail_grid_size_from(1);
        const auto result = run_editor(options(), fake.platform);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), std::string(std::strerror(ENOTTY)) + " (os error 25)");
        EXPECT_TRUE(fake.terminal.flush_marked().ends_with(kRestoreAfterPush));
    }
    {
        SCOPED_TRACE("a document that does not load: the terminal is put back");
        test::TempDir dir;
        // Five bytes under a .wp name fall short of the 16 a header needs, so the load fails on
        // the content of a file that does exist.
        test::write_file(dir.file("notes.wp"), {'h', 'e', 'l', 'l', 'o'});
        Fake fake;
        EditOptions opts = options();
        opts.file = dir.file("notes.wp");
        const auto result = run_editor(opts, fake.platform);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "file is 5 bytes; a WP 5.x header needs at least 16");
        // An exact match: nothing is drawn between set-up and restore, and the keyboard resets are
        // sent although no keyboard request went out.
        EXPECT_EQ(fake.terminal.flush_marked(), kSetUp + kRestoreAfterPush);
        EXPECT_EQ(fake.terminal.raw_mode_entries(), 1);
        EXPECT_FALSE(fake.terminal.raw_mode());
        EXPECT_FALSE(fake.terminal.input_open());
    }
    {
        SCOPED_TRACE("a signal while the document loads: the terminal is put back");
        Fake fake;
        // Raised before the run starts, so the signal is already pending when the wait for the
        // load first looks.
        fake.signals.raise(SIGTERM);
        const auto result = run_editor(options(), fake.platform);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "terminated by signal SIGTERM");
        EXPECT_EQ(fake.terminal.flush_marked(), kSetUp + kRestoreAfterPush);
        EXPECT_FALSE(fake.terminal.raw_mode());
    }
}

TEST(RunEditor, StartingFacts) {
    struct Case {
        const char* name;
        std::optional<WindowPixels> window;
        GridSize grid;
        PixelSource source;
        std::uint16_t cell_width;
        std::uint16_t cell_height;
    };
    // The cell size is the window divided by the grid: 720 / 80 = 9 and 432 / 24 = 18. A window of
    // 79 by 24 pixels over 80 by 25 cells would leave less than one pixel a cell, so the size
    // stays unknown and both measures are 0, as with no window or an empty one.
    const Case cases[] = {
        {"no pixels", std::nullopt, {80, 24}, PixelSource::Unknown, 0, 0},
        {"zero window", WindowPixels{0, 0}, {80, 24}, PixelSource::Unknown, 0, 0},
        {"fewer pixels than cells", WindowPixels{79, 24}, {80, 25}, PixelSource::Unknown, 0, 0},
        {"derived", WindowPixels{720, 432}, {80, 24}, PixelSource::WindowSize, 9, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings settings;
        settings.grid = c.grid;
        settings.window_pixels = c.window;
        EditorRun run("", settings);
        EXPECT_EQ(run.state().terminal.pixel_source, c.source);
        EXPECT_EQ(run.state().terminal.cell_width_px, c.cell_width);
        EXPECT_EQ(run.state().terminal.cell_height_px, c.cell_height);
    }
    // The first size query was made by the run; the state's own one fails.
    Fake fake;
    // With the query failing, the state falls back to 80 by 25 and does not take the 100 by 40
    // passed in.
    fake.terminal.fail_grid_size_from(1);
    const EditorState state = initial_editor_state(options(), {}, fake.platform, {100, 40});
    EXPECT_EQ(state.terminal.term_width, 80);
    EXPECT_EQ(state.terminal.term_height, 25);
}

// Reads the status before run() is called, so it is the one chosen at start. The cases also fix
// the precedence: a Markdown path wins over missing pixels, and missing pixels matter only when
// Kitty or Sixel was asked for by name, not with Auto.
TEST(RunEditor, FirstStatus) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> path;
        GraphicsMode graphics;
        std::optional<WindowPixels> window;
        std::string_view status;
    };
    const Case cases[] = {
        {"markdown wins", dir.file("notes.md"), GraphicsMode::Kitty, std::nullopt, kMarkdownStatus},
        {"kitty without pixels", std::nullopt, GraphicsMode::Kitty, std::nullopt, kWaitingForPixelsStatus},
        {"sixel without pixels", std::nullopt, GraphicsMode::Sixel, WindowPixels{79, 24}, kWaitingForPixelsStatus},
        {"kitty with pixels", std::nullopt, GraphicsMode::Kitty, WindowPixels{720, 432}, kReadyStatus},
        {"auto", std::nullopt, GraphicsMode::Auto, std::nullopt, kReadyStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings settings;
        settings.path = c.path;
        settings.graphics = c.graphics;
        settings.window_pixels = c.window;
        EditorRun run("", settings);
        EXPECT_EQ(run.state().status, c.status);
    }
}

// Covers a path with no file behind it, then a document older and newer than its snapshot. The
// write times are set by hand, since files written moments apart could not be told apart reliably.
TEST(RunEditor, FilesItStartsWith) {
    test::TempDir dir;
    const std::string path = dir.file("doc.wp");
    {
        RunSettings settings;
        settings.path = path;
        EditorRun missing("", settings);
        // A missing file is no error: there are no disk bytes to compare with, yet the recovery
        // file already has its place in the document's directory.
        EXPECT_FALSE(missing.state().disk_bytes);
        EXPECT_EQ(missing.state().recovery_file.parent_path(), dir.path());
        EXPECT_FALSE(missing.state().recovery_offer);
    }
    // Two older snapshots: the newer is offered.
    const std::string older = dir.file(".doc.wp.ru51-recovery-100-1.wp");
    const std::string newer = dir.file(".doc.wp.ru51-recovery-200-1.wp");
    test::write_file(older, {1});
    test::write_file(newer, {2});
    std::filesystem::last_write_time(older, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // Written now, the document is newer than both snapshots, which are set one and two hours
    // back.
    test::write_file(path, {'x'});
    std::filesystem::last_write_time(newer, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    RunSettings settings;
    settings.path = path;
    EditorRun run("", settings);
    (void)run.run();
    ASSERT_TRUE(run.state().recovery_offer);
    EXPECT_EQ(*run.state().recovery_offer, newer);
    ASSERT_TRUE(std::holds_alternative<mode::Recovery>(run.state().mode));
    const auto& offer = std::get<mode::Recovery>(run.state().mode);
    EXPECT_EQ(offer.snapshot, newer);
    // The bytes on disk are the document's own, not the snapshot's {2}: an offer does not replace
    // anything by itself.
    EXPECT_EQ(run.state().disk_bytes, Bytes{'x'});
    // Written after the snapshot, the document makes it the older: the
    // offer says so, with both times.
    EXPECT_FALSE(offer.snapshot_taken.empty());
    EXPECT_FALSE(offer.document_written.empty());
    // Ends each screen row with a line feed, so a phrase is found only when it stands whole on one
    // row.
    const auto shown = [&](const EditorRun& r) {
        std::string text;
        for (const std::string& row : r.screen()) text += row + "\n";
        return text;
    };
    EXPECT_NE(shown(run).find("Taken " + offer.snapshot_taken), std::string::npos) << shown(run);
    EXPECT_NE(shown(run).find("Older than the document, written " + offer.document_written), std::string::npos)
        << shown(run);
    // A snapshot newer than the document's last write shows when it was
    // taken.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) - std::chrono::minutes(1));
    // The document now dates from an hour and a minute ago, one minute before the snapshot. The
    // first run left its offer unanswered and the snapshot in place, so a new run makes the offer
    // again.
    EditorRun later("", settings);
    (void)later.run();
    ASSERT_TRUE(std::holds_alternative<mode::Recovery>(later.state().mode));
    const auto& newer_offer = std::get<mode::Recovery>(later.state().mode);
    // An empty document time is how the mode says that the snapshot is the newer one; the "Older
    // than" line then stays off the screen.
    EXPECT_TRUE(newer_offer.document_written.empty());
    EXPECT_NE(shown(later).find("Taken " + newer_offer.snapshot_taken), std::string::npos) << shown(later);
    EXPECT_EQ(shown(later).find("Older than the document"), std::string::npos) << shown(later);
}

// A refusal found at start stays on the status line past the graphics
// probe, which otherwise names the backend there.
TEST(RunEditor, AWarningAtStartStaysPastTheGraphicsProbe) {
    ASSERT_EQ(::geteuid(), 0u) << "another user's file is made as root";
    test::TempDir dir;
    const std::string path = dir.file("doc.wp");
    test::write_file(path, {'x'});
    RunSettings settings;
    settings.path = path;
    settings.graphics = GraphicsMode::Auto;
    {
        // The control run, with no snapshot to refuse: the probe does overwrite the status here,
        // so the second run's unchanged status means something.
        EditorRun run("", settings);
        // Three seconds take the fake clock past the probe's deadline with no answer given. The
        // key then gives the loop input to handle, and the result of the probe is settled.
        run.clock().advance(std::chrono::seconds(3));
        run.keys("<Home>");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with("Equation rendering: ")) << run.state().status;
    }
    // The name has to follow the pattern of doc.wp's own snapshots, or the file would not be
    // considered and nothing would be refused.
    const std::string planted = dir.file(".doc.wp.ru51-recovery-1-1.wp");
    test::write_file(planted, {'p'});
    ASSERT_EQ(::chown(planted.c_str(), 2102, 2102), 0);
    EditorRun run("", settings);
    const std::string refused = "Recovery snapshot refused: " + planted + ": another user's file";
    EXPECT_EQ(run.state().status, refused);
    run.clock().advance(std::chrono::seconds(3));
    run.keys("<Home>");
    (void)run.run();
    // Shows that the probe is over. With the deadline still set, the status could have survived
    // only because the probe had not reported yet.
    EXPECT_FALSE(run.state().terminal.graphics_probe_deadline);
    EXPECT_EQ(run.state().status, refused);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The program's own end leaves the document-sized parts of the state to the
// process exit: the state is then torn down without them, and what was left
// stays reachable (the leak checker of a sanitized test run reports nothing).
// A second run's end frees the first run's parts.
TEST(RunEditor, TheProgramsEndLeavesTheDocumentToTheProcessExit) {
    for (int run = 0; run < 2; ++run) {
        EditorState state;
        insert_text(state.document.document, 0, std::string(5000, 'a'));
        state.disk_bytes = Bytes(100, 'b');
        // The 5000 characters went in before the change began, so only "typed" makes an undo
        // entry. Document, disk bytes, history and block buffer all hold something when they are
        // left behind.
        begin_change(state.document.document);
        insert_text(state.document.document, 0, "typed");
        record_document_change(state.history, state.document.document, {}, {});
        state.block_buffer.elements.push_back(Element(char_kind(U'c')));
        ASSERT_EQ(state.history.undo_list.size(), 1u);
        leave_to_process_exit(state);
        EXPECT_TRUE(state.document.document.elements.empty());
        EXPECT_FALSE(state.disk_bytes);
        EXPECT_TRUE(state.block_buffer.elements.empty());
    }
}

// Id 5 is both shown and recorded for an object but is deleted once; 6 is only shown, and 7 comes
// from the glyphs. The row range is zero-based with its end excluded, so {1, 3} clears terminal
// rows 2 and 3. Everything goes out under a single flush.
TEST(RunEditor, ImagesLeftByTheRunAreRemovedOnce) {
    test::ScopedEnvironment env;
    env.unset("RU51_TMUX_PASSTHROUGH");
    Fake fake;
    EditorState state;
    state.terminal.term_height = 10;
    state.shown_kitty_ids = {5, 6};
    state.raster_worker.object_kitty_ids[object_render_key("x^2", 8, 16, {})] = 5;
    state.glyphs.glyph_kitty_ids[GlyphRequest{}] = 7;
    state.image_rows = {{1, 3}};
    remove_run_images(state, fake.terminal);
    EXPECT_EQ(fake.terminal.flush_marked(),
              "\x1b_Ga=d,d=I,i=5,q=2;\x1b\\\x1b_Ga=d,d=I,i=6,q=2;\x1b\\\x1b_Ga=d,d=I,i=7,q=2;\x1b\\"
              "\x1b[2;1H\x1b[2K\x1b[3;1H\x1b[2K|");
    // The records are emptied along with the images, so a second call would have no ids or rows
    // left to work on.
    EXPECT_TRUE(state.shown_kitty_ids.empty());
    EXPECT_TRUE(state.raster_worker.object_kitty_ids.empty());
    EXPECT_TRUE(state.glyphs.glyph_kitty_ids.empty());
    EXPECT_TRUE(state.image_rows.empty());
}

// Memory running out in the loop ends the run as a terminal failure does:
// the edits so far go to the recovery snapshot and the terminal is put back.
TEST(RunEditor, RunningOutOfMemoryEndsTheRunWithTheEditsKept) {
    test::ScopedEnvironment env;
    env.unset("RU51_TMUX_PASSTHROUGH");
    test::TempDir dir;
    Fake fake;
    fake.terminal.type("kept");
    // Thrown from within the terminal's script once "kept" has been typed, so it comes up through
    // the loop with an unsaved edit in the document.
    fake.terminal.then([] { throw std::bad_alloc(); });
    EditOptions edit = options();
    edit.file = dir.file("doc.wp");
    const auto result = run_editor(std::move(edit), fake.platform);
    ASSERT_FALSE(result);
    EXPECT_TRUE(fake.terminal.flush_marked().ends_with(kRestoreAfterPush));
    EXPECT_FALSE(fake.terminal.raw_mode());
    std::vector<std::filesystem::path> snapshots;
    // The rest of the snapshot's name is not known beforehand, so the directory is searched by
    // prefix. It began empty, so a match can only come from this run.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with(".doc.wp.ru51-recovery-")) snapshots.push_back(entry.path());
    }
    ASSERT_EQ(snapshots.size(), 1u);
    // The message says where the work is.
    EXPECT_EQ(result.error().message(),
              std::string(kOutOfMemoryEnd) + "; the unsaved work is in the recovery snapshot " + snapshots[0].string());
    const Bytes snapshot = test::read_file(snapshots[0].string());
    EXPECT_NE(std::string(snapshot.begin(), snapshot.end()).find("kept"), std::string::npos);
}

// The guard lives inside the try block, so its destructor runs before the handler's body. The
// catch is needed: without a matching handler, C++ does not promise that the stack is unwound at
// all.
TEST(RunEditor, TheGuardRestoresWhileABrokenInvariantUnwinds) {
    test::ScopedEnvironment env;
    env.unset("RU51_TMUX_PASSTHROUGH");
    Fake fake;
    ASSERT_TRUE(set_up_terminal(fake.terminal));
    try {
        TerminalGuard guard(fake.terminal);
        throw FatalError("failed to spawn thread");
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "failed to spawn thread");
    }
    EXPECT_TRUE(fake.terminal.flush_marked().ends_with(kRestoreAfterPush));
    EXPECT_FALSE(fake.terminal.raw_mode());
}

}  // namespace
}  // namespace vt
