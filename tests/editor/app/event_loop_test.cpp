// The event loop on a scripted terminal: probes by profile, resizes, timers,
// signals, the mouse, and what makes a frame.
#include "editor/app/event_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "base/text_display.hpp"
#include "editor/app/startup_probes.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/key_bytes.hpp"
#include "editor/pages/incremental_pagination.hpp"
#include "support/test_support.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {
namespace {

using test::EditorRun;
using test::ProbeProfile;
using test::RunSettings;

RunSettings probing(ProbeProfile profile) {
    RunSettings settings;
    settings.profile = profile;
    settings.graphics = GraphicsMode::Auto;
    settings.text_sizing = TextSizingMode::Auto;
    return settings;
}

std::size_t frames(const EditorRun& run) {
    std::size_t count = 0;
    const std::string& out = run.terminal().output();
    for (std::size_t at = out.find("\x1b[0m\x1b[75m"); at != std::string::npos;
         at = out.find("\x1b[0m\x1b[75m", at + 1)) {
        ++count;
    }
    return count;
}

TEST(EventLoop, GraphicsProbeByProfile) {
    test::ScopedEnvironment locale;
    locale.set("LC_ALL", "C.UTF-8");
    struct Case {
        ProbeProfile profile;
        GraphicsBackend backend;
        int pauses;  // reads of 10 ms before the input ends
    };
    const Case cases[] = {
        {ProbeProfile::Kitty, GraphicsBackend::Kitty, 0},
        {ProbeProfile::Sixel, GraphicsBackend::Sixel, 0},
        // tmux answers the attributes alone: resolved at once, to the fallback.
        {ProbeProfile::Tmux, GraphicsBackend::Braille, 0},
        // Nothing answers: the fallback after one second.
        {ProbeProfile::Silent, GraphicsBackend::Braille, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::kProbeProfileNames[static_cast<std::size_t>(c.profile)]);
        EditorRun run("", probing(c.profile));
        run.terminal().pause(c.pauses);
        (void)run.run();
        EXPECT_EQ(run.state().terminal.graphics_backend, c.backend);
        EXPECT_FALSE(run.state().terminal.graphics_probe_deadline);
        EXPECT_EQ(run.state().status, "Equation rendering: " + std::string(graphics_backend_label(c.backend)));
    }
}

// The backend's name replaces only the status shown at start: the answer to
// a key pressed before the probe resolves stays on the status line.
TEST(EventLoop, GraphicsProbeKeepsTheAnswerToAnEarlyKey) {
    test::ScopedEnvironment locale;
    locale.set("LC_ALL", "C.UTF-8");
    EditorRun run("", probing(ProbeProfile::Silent));
    run.keys("<F9>");
    run.terminal().pause(101);
    (void)run.run();
    EXPECT_EQ(run.state().terminal.graphics_backend, GraphicsBackend::Braille);
    EXPECT_FALSE(run.state().terminal.graphics_probe_deadline);
    EXPECT_EQ(run.state().status, "No active field");
}

TEST(EventLoop, SilentTerminalWithoutUtf8LocaleFallsBackToText) {
    test::ScopedEnvironment locale;
    locale.set("LC_ALL", "C");
    EditorRun run("", probing(ProbeProfile::Silent));
    run.terminal().pause(50);
    (void)run.run();
    EXPECT_TRUE(run.state().terminal.graphics_probe_deadline) << "still waiting at half a second";
    EditorRun later("", probing(ProbeProfile::Silent));
    later.terminal().pause(101);
    (void)later.run();
    EXPECT_EQ(later.state().status, "Equation rendering: text");
}

TEST(EventLoop, KittyAnswersGiveThePixelSizes) {
    EditorRun run("", probing(ProbeProfile::Kitty));
    (void)run.run();
    const TerminalFacts& facts = run.state().terminal;
    EXPECT_EQ(facts.pixel_source, PixelSource::CellReport);
    EXPECT_EQ(facts.cell_width_px, 9);
    EXPECT_EQ(facts.cell_height_px, 18);
    ASSERT_TRUE(facts.window_pixels);
    EXPECT_EQ(*facts.window_pixels, (WindowPixels{720, 432}));
}

TEST(EventLoop, LateKittyAnswerIsIgnored) {
    RunSettings settings = probing(ProbeProfile::Silent);
    EditorRun run("", settings);
    run.terminal().type("\x1b[?63;1;4c");
    run.terminal().type("\x1b_Gi=1464860673;OK\x1b\\");
    (void)run.run();
    EXPECT_EQ(run.state().terminal.graphics_backend, GraphicsBackend::Sixel);
}

TEST(EventLoop, SizedTextProbe) {
    {
        SCOPED_TRACE("columns 1, 3, 5: sized text works");
        EditorRun run("", probing(ProbeProfile::Osc66));
        (void)run.run();
        EXPECT_TRUE(run.state().terminal.text_sizing_active);
        EXPECT_FALSE(run.state().terminal.text_sizing_probe);
        EXPECT_NE(run.terminal().output().find(kTextSizingProbe), std::string::npos);
    }
    {
        SCOPED_TRACE("three alike: off at once");
        EditorRun run("", probing(ProbeProfile::Kitty));
        (void)run.run();
        EXPECT_FALSE(run.state().terminal.text_sizing_active);
        EXPECT_FALSE(run.state().terminal.text_sizing_probe);
    }
    {
        SCOPED_TRACE("no answer: off after two seconds");
        EditorRun run("", probing(ProbeProfile::Silent));
        run.terminal().pause(150);
        (void)run.run();
        EXPECT_TRUE(run.state().terminal.text_sizing_probe);
        EditorRun later("", probing(ProbeProfile::Silent));
        later.terminal().pause(201);
        (void)later.run();
        EXPECT_FALSE(later.state().terminal.text_sizing_probe);
    }
    {
        SCOPED_TRACE("a terminal under 5 columns is not probed");
        RunSettings settings = probing(ProbeProfile::Osc66);
        settings.grid = {4, 10};
        EditorRun run("", settings);
        (void)run.run();
        EXPECT_EQ(run.terminal().output().find("\x1b]66;"), std::string::npos);
        EXPECT_FALSE(run.state().terminal.text_sizing_active);
    }
}

TEST(EventLoop, ProbesAreSentOncePerProfileOfOptions) {
    RunSettings forced;
    forced.graphics = GraphicsMode::Kitty;
    EditorRun kitty("", forced);
    (void)kitty.run();
    const std::string& out = kitty.terminal().output();
    EXPECT_EQ(out.find(kGraphicsProbe), std::string::npos);
    EXPECT_NE(out.find("\x1b[16t\x1b[14t"), std::string::npos);
    EXPECT_NE(out.find(kClipboardQueries), std::string::npos);
    EditorRun none("");
    (void)none.run();
    EXPECT_EQ(none.terminal().output().find("\x1b[16t"), std::string::npos);
    EXPECT_NE(none.terminal().output().find(kClipboardQueries), std::string::npos);
}

TEST(EventLoop, ResizeIsReportedEachTime) {
    EditorRun run("");
    run.terminal().then([&] { run.terminal().resize({60, 20}); });
    run.terminal().then([&] {});
    EXPECT_EQ(run.state().terminal.term_width, 80);
    run.terminal().then([&] { run.terminal().resize({80, 24}); });
    run.terminal().pause();
    (void)run.run();
    EXPECT_EQ(run.state().status, "Screen resized to 80\u00D724");
    const std::string& out = run.terminal().output();
    EXPECT_NE(out.find("\x1b[20;1H"), std::string::npos);  // a frame of 20 rows was drawn
}

TEST(EventLoop, ResizeAsksForPixelsWhenImagesMayShow) {
    RunSettings settings;
    settings.graphics = GraphicsMode::Sixel;
    EditorRun run("", settings);
    run.terminal().then([&] { run.terminal().resize({100, 30}); });
    run.terminal().pause();
    (void)run.run();
    const std::string& out = run.terminal().output();
    EXPECT_EQ(run.state().status, "Screen resized to 100\u00D730");
    const std::size_t first = out.find("\x1b[16t\x1b[14t");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("\x1b[16t\x1b[14t", first + 1), std::string::npos);
}

TEST(EventLoop, SignalsEndTheRunThroughItsWayOut) {
    struct Case {
        int signal;
        std::string text;
    };
    for (const Case& c : {Case{SIGTERM, "terminated by signal SIGTERM"}, Case{SIGINT, "terminated by signal SIGINT"},
                          Case{SIGQUIT, "terminated by signal SIGQUIT"}, Case{SIGHUP, "terminal disconnected"}}) {
        EditorRun run("");
        run.keys("ab");
        run.terminal().then([&] { run.signals().raise(c.signal); });
        run.keys("cd");
        const auto result = run.run();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.text);
        EXPECT_EQ(run.document(), "ab[|]");
    }
}

TEST(EventLoop, EndOfInputAndReadErrors) {
    EditorRun ended("");
    const auto result = ended.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "terminal disconnected");
    // A hung-up terminal fails with EIO, perhaps before its SIGHUP is seen;
    // other errors end the run as they are.
    struct Case {
        int error;
        std::string text;
    };
    for (const Case& c : {Case{EIO, "terminal disconnected"}, Case{EBADF, "Bad file descriptor (os error 9)"}}) {
        EditorRun failed("");
        failed.terminal().fail_input(c.error);
        const auto error = failed.run();
        ASSERT_FALSE(error);
        EXPECT_EQ(error.error().message(), c.text);
    }
    // A frame that cannot be written to a hung-up terminal.
    EditorRun unwritable("");
    unwritable.terminal().fail_write_containing("\x1b[0m\x1b[75m");
    const auto unwritten = unwritable.run();
    ASSERT_FALSE(unwritten);
    EXPECT_EQ(unwritten.error().message(), "terminal disconnected");
}

TEST(EventLoop, OnlyChangesDrawFrames) {
    EditorRun run("ab");
    // A key release, a movement without a button, pauses: the release counts
    // as input, the rest does not.
    run.terminal().pause(3);
    run.terminal().type("\x1b[<35;5;5M");
    run.terminal().pause(3);
    (void)run.run();
    EXPECT_EQ(frames(run), 1u);
    EditorRun keys("ab");
    keys.keys("x");
    keys.terminal().pause(3);
    keys.keys("y");
    (void)keys.run();
    EXPECT_EQ(frames(keys), 3u);
}

// An idle pass sleeps until the nearest timer, or without a limit when there
// is none; a key is handled without any wait before it.
TEST(EventLoop, SleepsUntilTheNearestTimer) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        RunSettings settings;
        std::string keys;
        std::optional<milliseconds> wait;  // the first wait's limit
    };
    // A terminal that answers the keyboard probe at once, so that its timer
    // does not come first.
    RunSettings answering;
    answering.profile = ProbeProfile::Tmux;
    const std::vector<Case> cases{
        {"nothing timed", answering, "", std::nullopt},
        {"a lone Escape", answering, "\x1b", milliseconds(200)},
        {"the recovery snapshot of a modified document", answering, "a", milliseconds(30'000)},
        {"the OSC 52 paste reply", answering, "<Shift-Insert>", milliseconds(3000)},
        {"the keyboard probe", {}, "", milliseconds(5000)},
        {"the graphics probe", probing(ProbeProfile::Silent), "", milliseconds(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("", c.settings);
        if (c.keys == "\x1b") {
            run.terminal().type(c.keys);
        } else {
            run.keys(c.keys);
        }
        run.terminal().pause();
        (void)run.run();
        ASSERT_FALSE(run.terminal().waits().empty());
        EXPECT_EQ(run.terminal().waits().front(), c.wait);
    }
    EditorRun typing("");
    const InputInstant start = typing.clock().now();
    typing.keys("abc");
    (void)typing.run();
    EXPECT_EQ(typing.document(), "abc[|]");
    EXPECT_EQ(typing.clock().now(), start) << "no time passed between the keys";
}

// While pages are left to assign, the loop does not sleep: slices run pass
// after pass with no input coming, and only then does the idle loop wait.
TEST(EventLoop, PagesLeftToAssignKeepTheLoopAwake) {
    std::string fixture = "[|]";
    for (int i = 0; i < 400; ++i) fixture += "A paragraph of its own.\n";
    EditorRun run(fixture);
    run.state().page_layout_cache.pagination.set_slice_lines(1);
    run.terminal().idle_when_done();
    (void)run.run();
    EXPECT_FALSE(run.state().page_layout_cache.pagination.pages_pending());
    ASSERT_FALSE(run.terminal().waits().empty());
    EXPECT_EQ(run.terminal().waits().back(), std::nullopt);
}

// A paste that arrives in several reads is read whole before the next
// background slice: no slice runs between its pieces, and the slices go on
// once it is in.
TEST(EventLoop, APasteArrivingInPiecesIsReadBeforeTheSlices) {
    std::string fixture = "[|]";
    for (int i = 0; i < 400; ++i) fixture += "A paragraph of its own.\n";
    EditorRun run(fixture);
    IncrementalPagination& pagination = run.state().page_layout_cache.pagination;
    pagination.set_measure_lines(1);
    pagination.set_slice_lines(1);
    struct Seen {
        std::size_t measured = 0;
        bool pending = false;
    };
    std::vector<Seen> seen;
    const auto look = [&] { seen.push_back({pagination.measured_end(), pagination.pages_pending()}); };
    run.terminal().type("\x1b[200~first ");
    run.terminal().then(look);
    run.terminal().type("second ");
    run.terminal().then(look);
    run.terminal().type("third\x1b[201~");
    run.terminal().pause();
    (void)run.run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].pending) << "the paste came before the slices were done";
    EXPECT_EQ(seen[0].measured, seen[1].measured) << "a slice ran between the pieces";
    EXPECT_TRUE(run.document().starts_with("first second third")) << run.document();
    EXPECT_FALSE(pagination.pages_pending()) << "the slices go on after the paste";
}

TEST(EventLoop, KeyReleasesDoNothing) {
    EditorRun run("");
    run.terminal().type("\x1b[97u");
    run.terminal().type("\x1b[97;1:3u");
    (void)run.run();
    EXPECT_EQ(run.document(), "a[|]");
}

TEST(EventLoop, RefusedObjectFrameShowsItsText) {
    EditorRun run("");
    run.terminal().type("\x1b]5522;bad metadata without equals\x1b\\");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Invalid object metadata field");
}

TEST(EventLoop, NoticesBecomeTheStatus) {
    EditorRun run("");
    run.terminal().type("\x1b[200~\xff\x1b[201~");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Paste was not valid UTF-8");
}

TEST(EventLoop, AnAltKeyThatOpensAControlStringLeavesTypingAlone) {
    // "" stands for a pause longer than the escape time.
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::string document;
    };
    const std::vector<Case> cases{
        {"Alt-] and letters", {"\x1b]", "abc"}, "abc[|]"},
        {"Alt-] and a digit, then the escape time", {"\x1b]", "1", "", "2"}, "12[|]"},
        {"Alt-_ and a letter", {"\x1b_", "x"}, "x[|]"},
        {"Alt-Shift-P, the escape time, and a digit", {"\x1bP", "", "7"}, "7[|]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        for (const std::string& read : c.reads) {
            if (read.empty()) {
                run.terminal().then([&run] { run.clock().advance(std::chrono::milliseconds(250)); });
            } else {
                run.terminal().type(read);
            }
        }
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
    }
}

// A read, or a pause (no bytes) of that length.
struct TimedRead {
    std::string bytes;
    std::chrono::milliseconds pause{0};
};

// Reads typed into an untitled document, and what they leave: the document,
// and whether the Exit question is open.
struct ReadsCase {
    const char* name;
    std::vector<TimedRead> reads;
    std::string document;
    bool exit_question = false;
};

void check_reads(const std::vector<ReadsCase>& cases) {
    for (const ReadsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        for (const TimedRead& read : c.reads) {
            if (read.bytes.empty()) {
                run.terminal().pause_for(read.pause);
            } else {
                run.terminal().type(read.bytes);
            }
        }
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
        EXPECT_EQ(std::holds_alternative<mode::ExitPrompt>(run.state().mode), c.exit_question);
    }
}

// A paste whose end marker never comes, and a CSI sequence without its final
// byte (Alt-[ where Alt sends an ESC prefix), give the keyboard back.
TEST(EventLoop, AnUnfinishedPasteOrSequenceLeavesTheKeyboardFree) {
    using std::chrono::milliseconds;
    // Longer than the paste's pause.
    const milliseconds silence = kPasteSilence + milliseconds(500);
    check_reads({
        {"a paste start typed, then silence, then F7", {{"\x1b[200~abc"}, {"", silence}, {"\x1b[18~"}}, "abc[|]", true},
        {"a paste start typed, then F7 a second later",
         {{"\x1b[200~abc"}, {"", milliseconds(1000)}, {"\x1b[18~"}},
         "abc[|]",
         true},
        {"Alt-[ typed as 200~ within the escape time",
         {{"\x1b["}, {"200~"}, {"abc"}, {"", silence}, {"d"}},
         "abcd[|]",
         false},
        {"Alt-[, the escape time, letters", {{"\x1b["}, {"", milliseconds(250)}, {"xyz"}}, "xyz[|]", false},
        {"a sequence cut short, the escape time, F7",
         {{"\x1b[1;"}, {"", milliseconds(250)}, {"\x1b[18~"}},
         "1;[|]",
         true},
    });
}

// Esc and a key in reads of their own are Esc and that key, however soon the
// key comes; written in one read, an ESC before a key is Alt with it.
TEST(EventLoop, EscapeThenAKeyInAReadOfItsOwn) {
    using std::chrono::milliseconds;
    check_reads({
        {"Esc, then F6 60 ms later",
         {{"\x1b"}, {"", milliseconds(60)}, {"\x1b[17~"}, {"x"}},
         "[Bold On]x[|][Bold Off]"},
        {"Esc, then F6 at once", {{"\x1b"}, {"\x1b[17~"}, {"x"}}, "[Bold On]x[|][Bold Off]"},
        {"Esc, then a letter", {{"\x1b"}, {"x"}}, "x[|]"},
        {"Alt-F6 (Flush Right) in one read", {{"\x1b\x1b[17~"}, {"x"}}, "[Rgt Align: 7.5\"]x[|]"},
        {"Alt-x in one read", {{"\x1bx"}}, "[|]"},
        {"Esc, then Alt-x in one read", {{"\x1b\x1bx"}}, "[|]"},
        // Esc, then F7: the Exit question.
        {"Esc, then F7 100 ms later", {{"x\x1b"}, {"", milliseconds(100)}, {"\x1b[18~"}}, "x[|]", true},
    });
}

// The reads kept while the document loaded are read first, in order, each as
// the key it was: "x", then Esc and F7 100 ms apart (Esc and the Exit
// question, not Alt-F7), then what the loop reads itself.
TEST(EventLoop, ReadsKeptWhileTheDocumentLoadedComeFirst) {
    using std::chrono::milliseconds;
    EditorRun run("");
    run.keys("y");
    const InputInstant now = run.clock().now();
    (void)run.run({{"x", now - milliseconds(400)},
                   {"\x1b", now - milliseconds(300)},
                   {"\x1b[18~", now - milliseconds(200)},
                   {"c", now - milliseconds(100)}});
    // The question's C (cancel) came before the loop's own "y".
    EXPECT_EQ(run.document(), "xy[|]");
    EXPECT_TRUE(std::holds_alternative<mode::Normal>(run.state().mode));
    EditorRun asked("");
    (void)asked.run({{"x", now - milliseconds(300)}, {"\x1b", now - milliseconds(200)}, {"\x1b[18~", now}});
    EXPECT_TRUE(std::holds_alternative<mode::ExitPrompt>(asked.state().mode));
}

// A stop from outside (kill -TSTP, a shell's job control) puts the terminal
// back as the way out does and stops the process; the continue sets it up
// again as at start-up, with the keyboard mode it had, and draws the whole
// screen; typing goes on at once.
TEST(EventLoop, AStopFromOutsideAndTheContinueAfterIt) {
    RunSettings kitty;
    kitty.profile = ProbeProfile::Kitty;
    EditorRun run("", kitty);
    run.keys("ab");
    std::string before_stop;
    bool raw_while_stopped = true;
    run.signals().while_stopped([&] {
        before_stop = run.terminal().output();
        raw_while_stopped = run.terminal().raw_mode();
    });
    run.terminal().then([&] { run.signals().raise(SIGTSTP); });
    run.keys("c");
    std::size_t frames_before_continue = 0;
    std::size_t output_before_continue = 0;
    run.terminal().then([&] {
        frames_before_continue = frames(run);
        output_before_continue = run.terminal().output().size();
        // A continue of its own (after a stop no handler saw) does the same.
        run.signals().raise(SIGCONT);
    });
    run.keys("d");
    (void)run.run();

    EXPECT_EQ(run.signals().stops(), 1);
    EXPECT_FALSE(raw_while_stopped);
    EXPECT_TRUE(before_stop.ends_with(restore_bytes(true))) << debug_quote(before_stop);
    const std::string after = run.terminal().output().substr(before_stop.size());
    // Set up again, in the order of the start-up, before the frame.
    const std::size_t set_up = after.find("\x1b[?1049h\x1b[?7l\x1b[?2004h");
    ASSERT_NE(set_up, std::string::npos);
    EXPECT_LT(set_up, after.find(kKeyboardFlagsPush));
    EXPECT_LT(after.find(kKeyboardFlagsPush), after.find("\x1b[0m\x1b[75m"));
    EXPECT_NE(after.find(kClipboardQueries), std::string::npos);
    EXPECT_TRUE(run.terminal().raw_mode());
    EXPECT_EQ(run.terminal().raw_mode_entries(), 2);
    EXPECT_EQ(run.document(), "abcd[|]");
    // The continue alone set the terminal up and drew a frame as well.
    const std::string last = run.terminal().output().substr(output_before_continue);
    EXPECT_NE(last.find("\x1b[?1049h"), std::string::npos);
    EXPECT_GT(frames(run), frames_before_continue);
    const auto rows = run.screen();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("abcd"); }));
}

TEST(EventLoop, KeyboardModeFollowsTheProbe) {
    test::ScopedEnvironment env;
    env.unset("RU51_TMUX_PASSTHROUGH");
    struct Case {
        ProbeProfile profile;
        KeyboardMode mode;
        int pauses;
    };
    const Case cases[] = {
        // kitty answers the flags before the attributes: its flag pushed.
        {ProbeProfile::Kitty, KeyboardMode::KittyFlags, 0},
        // Attributes alone (xterm, tmux): modifyOtherKeys mode 1.
        {ProbeProfile::Sixel, KeyboardMode::ModifyOtherKeys, 0},
        {ProbeProfile::Tmux, KeyboardMode::ModifyOtherKeys, 0},
        // No answer: nothing asked of the terminal, the probe given up.
        {ProbeProfile::Silent, KeyboardMode::Legacy, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::kProbeProfileNames[static_cast<std::size_t>(c.profile)]);
        EditorRun run("", probing(c.profile));
        run.terminal().pause(c.pauses);
        (void)run.run();
        const std::string& out = run.terminal().output();
        // Asked once, just before the attributes query, which follows the
        // kitty graphics query.
        const std::string probes = std::string(kGraphicsQuery) + std::string(kKeyboardProbe);
        ASSERT_NE(out.find(probes), std::string::npos);
        EXPECT_EQ(out.find("\x1b[c"), out.rfind("\x1b[c"));
        EXPECT_EQ(run.state().terminal.keyboard_mode, c.mode);
        EXPECT_FALSE(run.state().terminal.keyboard_probe);
        // Never both requests.
        EXPECT_EQ(out.find(kKeyboardFlagsPush) != std::string::npos, c.mode == KeyboardMode::KittyFlags);
        EXPECT_EQ(out.find(kModifyOtherKeysOn) != std::string::npos, c.mode == KeyboardMode::ModifyOtherKeys);
        EXPECT_GT(out.find(kModifyOtherKeysOn), out.find(kKeyboardProbe));
    }
    {
        SCOPED_TRACE("forced graphics: the keyboard probe goes alone");
        EditorRun run("");
        run.terminal().type("\x1b[?0u\x1b[?62c");
        (void)run.run();
        EXPECT_NE(run.terminal().output().find(kKeyboardProbe), std::string::npos);
        EXPECT_EQ(run.state().terminal.keyboard_mode, KeyboardMode::KittyFlags);
    }
    {
        SCOPED_TRACE("flags after the attributes come too late");
        EditorRun run("");
        run.terminal().type("\x1b[?62c");
        run.terminal().type("\x1b[?0u");
        (void)run.run();
        EXPECT_EQ(run.state().terminal.keyboard_mode, KeyboardMode::ModifyOtherKeys);
        EXPECT_EQ(run.terminal().output().find(kKeyboardFlagsPush), std::string::npos);
    }
}

TEST(EventLoop, ThroughTheTmuxPassthroughTmuxAnswersTheKeyboardProbe) {
    test::ScopedEnvironment env;
    env.set("RU51_TMUX_PASSTHROUGH", "1");
    env.set("LC_ALL", "C.UTF-8");
    EditorRun run("", probing(ProbeProfile::Silent));
    // tmux answers its own query at once; the outer xterm's answer to the
    // wrapped one comes later.
    run.terminal().type("\x1b[?1;2c");
    run.terminal().type("\x1b[?63;1;4c");
    (void)run.run();
    const std::string& out = run.terminal().output();
    const std::size_t keyboard = out.find(kKeyboardProbe);
    ASSERT_NE(keyboard, std::string::npos);
    EXPECT_LT(keyboard, out.find(tmux_passthrough(kGraphicsProbe)));
    EXPECT_EQ(run.state().terminal.keyboard_mode, KeyboardMode::ModifyOtherKeys);
    EXPECT_EQ(run.state().terminal.graphics_backend, GraphicsBackend::Sixel);
}

TEST(EventLoop, HardPageAndDeleteWordInEveryForm) {
    struct Case {
        const char* name;
        std::optional<unsigned char> erase;
        std::string bytes;
        std::string document;
    };
    // Ctrl+Backspace deletes the word at the cursor, Backspace the
    // character before it.
    const Case cases[] = {
        {"xterm Ctrl+Enter", 0x7F, "\x1b[27;5;13~", "one [HPg][|]two three"},
        {"tmux and kitty Ctrl+Enter", 0x7F, "\x1b[13;5u", "one [HPg][|]two three"},
        {"xterm Ctrl+Backspace: BS where erase is DEL", 0x7F, "\x08", "one [|]three"},
        {"tmux and kitty Ctrl+Backspace", 0x7F, "\x1b[127;5u", "one [|]three"},
        {"xterm Backspace", 0x7F, "\x7f", "one[|]two three"},
        {"BS where it is the erase character", 0x08, "\x08", "one[|]two three"},
        {"BS where the erase character is not known", std::nullopt, "\x08", "one[|]two three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("one [|]two three");
        run.terminal().set_erase_character(c.erase);
        run.terminal().type(c.bytes);
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
    }
}

}  // namespace
}  // namespace vt
