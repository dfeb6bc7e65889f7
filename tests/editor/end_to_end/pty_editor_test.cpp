// The program itself under a pseudo-terminal: the exact set-up and restore
// bytes, editing as a user types, the probes, a resize, and the ways a run
// ends (Exit, a hang-up, SIGTERM, a crash), a real file wrapped between
// words at 100 columns, a run as another user in a terminal of the first,
// a stop and fg from a shell, input left unfinished, an ESC written with a
// key sent as a sequence, and standard output that is not a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "document/wp5/file/blank_file.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"

namespace vt::test {
namespace {

const std::string kSetUpBytes = "\x1b[?1049h\x1b[?7l\x1b[?2004h" + std::string(kMouseModesOn) + "\x1b[?25l";

PtyOptions in_folder(const TempDir& dir, std::vector<std::string> args) {
    PtyOptions options;
    options.args = std::move(args);
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    return options;
}

TEST(PtyEditor, SetsUpEditsAndRestores) {
    TempDir dir;
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    EXPECT_TRUE(session.output().starts_with(kSetUpBytes)) << testing::PrintToString(session.output().substr(0, 80));
    EXPECT_TRUE(session.screen().alternate_screen());
    session.keys("Hello wrld<Left><Left><Left>o<Home><Home><Down>!");
    ASSERT_TRUE(session.wait_for_text("Hello world!")) << session.screen_text();
    session.keys("<Ctrl-z><Ctrl-z>");
    ASSERT_TRUE(session.wait_for_text("Undone"));
    EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(0) == "Hello wrld"; }))
        << session.screen_text();
    // Back to the file as loaded: Exit leaves without a question.
    session.keys(
        "<Home><Home><Up><Ctrl-End><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z>"
        "<Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z>");
    ASSERT_TRUE(session.wait_for_text("No further history")) << session.screen_text();
    session.keys("<F7>");
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(session.standard_error(), "");
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)))
        << testing::PrintToString(session.output().substr(session.output().size() - 120));
    EXPECT_FALSE(session.screen().alternate_screen());
}

// The snapshots beside a document in the folder.
std::vector<std::filesystem::path> snapshots_in(const TempDir& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(".ru51-recovery-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

TEST(PtyEditor, ModifiedExitAsksAndSigtermKeepsTheTypedText) {
    TempDir dir;
    PtySession session(in_folder(dir, {}));
    ASSERT_TRUE(session.wait_for_start());
    session.keys("x<F7>");
    EXPECT_TRUE(session.wait_for_text("Save changes?  Y Yes   N No   C Cancel")) << session.screen_text();
    session.keys("c");
    session.signal(SIGTERM);
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: terminated by signal SIGTERM\n");
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)));
    EXPECT_EQ(snapshots_in(dir).size(), 1u);
}

TEST(PtyEditor, AHangUpLeavesASnapshotThatTheNextStartRecovers) {
    TempDir dir;
    {
        PtySession session(in_folder(dir, {"edit", "notes.wp"}));
        ASSERT_TRUE(session.wait_for_start());
        session.keys("typed before the hang-up");
        ASSERT_TRUE(session.wait_for_text("typed before the hang-up"));
        session.hang_up();
        (void)session.wait_exit();
    }
    ASSERT_EQ(snapshots_in(dir).size(), 1u);
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    ASSERT_TRUE(session.wait_for_text("Recovery snapshot found")) << session.screen_text();
    session.keys("r");
    ASSERT_TRUE(session.wait_for_text("Recovered; F10 saves to the original filename")) << session.screen_text();
    EXPECT_TRUE(session.screen_text().starts_with("typed before the hang-up")) << session.screen_text();
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved notes.wp (WP 5.1)")) << session.screen_text();
    // The save removes the snapshot recovered from; nothing is left behind.
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
    EXPECT_TRUE(snapshots_in(dir).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("notes.wp")));
}

TEST(PtyEditor, CopyAndPasteThroughTheTerminalClipboard) {
    TempDir dir;
    PtySession session(in_folder(dir, {}));
    ASSERT_TRUE(session.wait_for_start());
    session.keys("abc<Ctrl-Insert>");
    ASSERT_TRUE(session.wait_for_text("Copied 3 UTF-8 characters through OSC 52")) << session.screen_text();
    EXPECT_NE(session.output().find("\x1b]52;c;YWJj\x1b\\"), std::string::npos);
    session.keys("<Shift-Insert>");
    ASSERT_TRUE(session.wait_for_text("Waiting for OSC clipboard reply")) << session.screen_text();
    EXPECT_NE(session.output().find("\x1b]52;c;?\x1b\\"), std::string::npos);
    session.send("\x1b]52;c;eHl6\x1b\\");
    ASSERT_TRUE(session.wait_for_text("Pasted 3 characters")) << session.screen_text();
    EXPECT_TRUE(session.screen_text().starts_with("abcxyz")) << session.screen_text();
    session.signal(SIGTERM);
    (void)session.wait_exit();
}

TEST(PtyEditor, HangUpEndsTheRun) {
    TempDir dir;
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    ASSERT_TRUE(session.wait_for_start());
    session.keys("abc");
    ASSERT_TRUE(session.wait_for_text("abc"));
    session.hang_up();
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: terminal disconnected\n");
}

TEST(PtyEditor, ACrashStillRestoresTheTerminal) {
    TempDir dir;
    PtySession session(in_folder(dir, {}));
    ASSERT_TRUE(session.wait_for_start());
    session.signal(SIGABRT);
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.signal, SIGABRT);
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)))
        << testing::PrintToString(session.output().substr(session.output().size() - 120));
    EXPECT_FALSE(session.screen().alternate_screen());
}

// The modes a new pseudo-terminal starts with, as the sessions' do.
termios default_terminal_modes() {
    int master = -1;
    int slave = -1;
    termios modes{};
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(::tcgetattr(slave, &modes), 0);
    ::close(master);
    ::close(slave);
    return modes;
}

// A document that does not load, or would not fit in memory: the error, on
// the terminal as it was (the editor took it before loading).
TEST(PtyEditor, ADocumentThatDoesNotLoadPutsTheTerminalBack) {
    TempDir dir;
    write_file(dir.file("notes.wp"), {'h', 'e', 'l', 'l', 'o'});
    const ByteView blank = blank_ru51_bytes();
    write_file(dir.file("huge.wp"), Bytes(blank.begin(), blank.end()));
    std::filesystem::resize_file(dir.file("huge.wp"), std::uintmax_t{4} << 30);
    const struct {
        const char* file;
        std::string error;
    } cases[] = {
        {"notes.wp", "file is 5 bytes; a WP 5.x header needs at least 16\n"},
        {"huge.wp", "not enough memory to open huge.wp (4.0 GiB): it would need more than the "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PtySession session(in_folder(dir, {c.file}));
        const std::optional<termios> before = default_terminal_modes();
        const PtyExit exit = session.wait_exit();
        EXPECT_EQ(exit.status, 1);
        EXPECT_TRUE(session.standard_error().starts_with("velloc-tessaron: " + c.error)) << session.standard_error();
        EXPECT_TRUE(session.standard_error().ends_with("\n"));
        EXPECT_TRUE(session.output().starts_with(kSetUpBytes)) << testing::PrintToString(session.output());
        EXPECT_TRUE(session.output().ends_with(restore_bytes(true))) << testing::PrintToString(session.output());
        EXPECT_FALSE(session.screen().alternate_screen());
        if (const auto after = session.terminal_modes()) {
            EXPECT_EQ(after->c_lflag, before->c_lflag);
            EXPECT_EQ(after->c_iflag, before->c_iflag);
        }
    }
}

// Whether the process has a thread of that name.
bool has_thread(pid_t pid, std::string_view name) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) return true;
    }
    return false;
}

// A signal while the document loads (held back for the test) ends the
// program at once, the terminal put back as it was. Ctrl-C, which still
// interrupts while the document loads, ends it as an interrupt does: by the
// signal, without a message.
TEST(PtyEditor, SignalsEndTheProgramWhileTheDocumentLoads) {
    struct Case {
        const char* name;
        std::function<void(PtySession&)> send;
        std::string error;  // empty: ended by SIGINT
    };
    const Case cases[] = {
        {"SIGTERM", [](PtySession& s) { s.signal(SIGTERM); }, "terminated by signal SIGTERM"},
        {"Ctrl-C", [](PtySession& s) { s.send("\x03"); }, ""},
        {"hang-up", [](PtySession& s) { s.hang_up(); }, "terminal disconnected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PtyOptions options = in_folder(dir, {"edit", "notes.wp"});
        options.env.push_back("RU51_LOAD_DELAY_MS=" + std::to_string(std::chrono::milliseconds(kEventWait).count()));
        PtySession session(options);
        // (The editor may have taken the terminal already.)
        const std::optional<termios> before = default_terminal_modes();
        const auto give_up = std::chrono::steady_clock::now() + kEventWait;
        while (!has_thread(session.pid(), "document-load") && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(has_thread(session.pid(), "document-load"));
        c.send(session);
        const PtyExit exit = session.wait_exit(kPromptly);
        if (c.error.empty()) {
            EXPECT_EQ(exit.signal, SIGINT);
            EXPECT_EQ(session.standard_error(), "");
        } else {
            EXPECT_EQ(exit.status, 1);
            EXPECT_EQ(session.standard_error(), "velloc-tessaron: " + c.error + "\n");
        }
        if (const auto after = session.terminal_modes()) {
            EXPECT_TRUE(session.output().ends_with(restore_bytes(true)))
                << testing::PrintToString(session.output().substr(session.output().size() - 120));
            EXPECT_EQ(after->c_lflag, before->c_lflag);
            EXPECT_EQ(after->c_iflag, before->c_iflag);
            EXPECT_EQ(after->c_oflag, before->c_oflag);
        }
        EXPECT_TRUE(snapshots_in(dir).empty());
    }
}

TEST(PtyEditor, ProbesAnsweredByProfile) {
    TempDir dir;
    struct Case {
        ProbeProfile profile;
        const char* status;
    };
    for (const Case& c : {Case{ProbeProfile::Kitty, "Equation rendering: Kitty"},
                          Case{ProbeProfile::Sixel, "Equation rendering: Sixel"},
                          Case{ProbeProfile::Silent, "Equation rendering: Braille"}}) {
        SCOPED_TRACE(kProbeProfileNames[static_cast<std::size_t>(c.profile)]);
        PtyOptions options = in_folder(dir, {});
        options.profile = c.profile;
        PtySession session(options);
        EXPECT_TRUE(session.wait_for_text(c.status)) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0);
    }
}

TEST(PtyEditor, ResizeIsSeen) {
    TempDir dir;
    PtySession session(in_folder(dir, {"--no-graphics"}));
    ASSERT_TRUE(session.wait_for_start());
    session.resize(100, 30);
    EXPECT_TRUE(session.wait_for_text("Screen resized to 100\u00D730")) << session.screen_text();
    EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) {
        const std::string row = screen.row(29);
        return row.starts_with("Pg 1 Reflow  L") && row.find("  Screen resized") != std::string::npos;
    }));
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

TEST(PtyEditor, OpensACorpusDocument) {
    TempDir dir;
    const Bytes bytes = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(dir.file("sample.wp"), bytes);
    PtySession session(in_folder(dir, {"sample.wp"}));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    EXPECT_TRUE(session.wait_for_text("Sluwe Sjaantje sloeg de slome slager")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

TEST(PtyEditor, AWpFiveFileWrapsBetweenWordsAtAHundredColumns) {
    TempDir dir;
    write_file(dir.file("sample.wp"), read_file(data_path("corpus/testWordPerfect_50.doc")));
    PtyOptions options = in_folder(dir, {"sample.wp"});
    options.columns = 100;
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    ASSERT_TRUE(session.wait_for_text("Sluwe Sjaantje sloeg de slome slager.")) << session.screen_text();
    // The text repeats six words: every row of it starts and ends with one.
    const std::string words = " Sluwe Sjaantje sloeg de slome slager slager. ";
    std::istringstream screen(session.screen_text());
    std::string row;
    while (std::getline(screen, row)) {
        if (row.find("Sluwe") == std::string::npos && row.find("slager") == std::string::npos) continue;
        while (!row.empty() && row.back() == ' ') row.pop_back();
        const std::size_t first_start = row.find_first_not_of(' ');
        const std::string first = row.substr(first_start, row.find(' ', first_start) - first_start);
        const std::string last = row.substr(row.rfind(' ') + 1);
        EXPECT_NE(words.find(" " + first + " "), std::string::npos) << row;
        EXPECT_NE(words.find(" " + last + " "), std::string::npos) << row;
    }
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

// The editor's process as the shell's job, found by its parent.
std::optional<pid_t> child_of(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // The fields after the command's closing parenthesis: state, then
        // the parent's pid.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (fields >> state >> ppid && ppid == parent) return static_cast<pid_t>(std::stol(name));
    }
    return std::nullopt;
}

// After su or setpriv in a terminal of another user, the terminal device is
// not this user's to open: the editor reads it through standard input as it
// was handed over, and leaves its file status flags as they were (the
// shell shares them).
TEST(PtyEditor, RunsAsAnotherUserInATerminalOfTheFirst) {
    require_programs({"setpriv", "sh", "grep"});
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    PtySession session(as_nobody(dir.path(), {"edit", "doc.wp"}, dir.path(),
                                 "echo \"status=$?\"; grep '^flags:' /proc/self/fdinfo/0"));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    // The terminal (the shell's, which waits for the program) belongs to
    // root, and others may not open it.
    const std::string device = "/proc/" + std::to_string(session.pid()) + "/fd/0";
    struct stat terminal {};
    ASSERT_EQ(::stat(device.c_str(), &terminal), 0);
    EXPECT_TRUE(S_ISCHR(terminal.st_mode));
    EXPECT_EQ(terminal.st_uid, 0u);
    EXPECT_EQ(terminal.st_mode & S_IROTH, 0u);
    session.keys("Typed by nobody");
    ASSERT_TRUE(session.wait_for_text("Typed by nobody")) << session.screen_text();
    session.keys("<F10><Enter>");
    ASSERT_TRUE(session.wait_for_text("Saved doc.wp")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    ASSERT_TRUE(session.wait_for_text("status=0")) << session.screen_text() << session.standard_error();
    struct stat saved {};
    ASSERT_EQ(::stat(dir.file("doc.wp").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, 65534u);
    // The shell's terminal is still blocking.
    const std::string text = session.screen_text();
    const std::size_t flags = text.find("flags:");
    ASSERT_NE(flags, std::string::npos) << text;
    const unsigned long value = std::stoul(text.substr(flags + 6), nullptr, 8);
    EXPECT_EQ(value & O_NONBLOCK, 0u) << text;
}

// A stop from outside (kill -TSTP; Ctrl-Z is Undo here), bg and fg from an
// interactive shell with job control: stopped, the terminal is back in line
// mode with echo; continued in the background, it stops again until fg;
// continued in the foreground, the screen is drawn again whole and a key
// edits at once.
TEST(PtyEditor, AStopAndFgFromTheShell) {
    require_programs({"sh", "stty"});
    TempDir dir;
    // The shell's prompt and job reports go to its standard error: the
    // terminal too.
    PtyOptions options = in_folder(dir, {"-c", "exec sh -i 2>&1"});
    options.other_program = "sh";
    options.env.push_back("PS1=$ ");
    options.env.push_back("ENV");
    options.columns = 100;
    options.rows = 30;
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("$")) << session.screen_text();
    session.send(shell_quote(program_path()) + " edit doc.wp\r");
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    session.keys("ab");
    ASSERT_TRUE(session.wait_for_text("ab")) << session.screen_text();
    std::optional<pid_t> editor;
    ASSERT_TRUE(wait_until([&] { return (editor = child_of(session.pid())).has_value(); }));

    ::kill(*editor, SIGTSTP);
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return !screen.alternate_screen(); }))
        << session.screen_text();
    ASSERT_TRUE(wait_until([&] {
        std::ifstream in("/proc/" + std::to_string(*editor) + "/stat");
        std::string line;
        std::getline(in, line);
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
    })) << "the editor did not stop";
    ASSERT_TRUE(session.wait_for_text("Stopped")) << session.screen_text();
    // The marker is only in the output, not in the command line echoed.
    session.send("stty -a; echo stty-done-$((40 + 2))\r");
    ASSERT_TRUE(session.wait_for_text("stty-done-42")) << session.screen_text();
    const std::string modes = session.screen_text();
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;

    // Continued in the background, it stops again as it takes the
    // terminal back (SIGTTOU), and draws nothing.
    // (jobs in a pipeline would run in a subshell, which has none.)
    session.send(
        "bg; until jobs > jobs.txt; grep -q 'tty output\\|SIGTTOU' jobs.txt; do sleep 0.1; done; "
        "echo bg-stopped-$((40 + 2))\r");
    ASSERT_TRUE(session.wait_for_text("bg-stopped-42")) << session.screen_text();
    EXPECT_FALSE(session.screen().alternate_screen());

    session.send("fg\r");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) {
        return screen.alternate_screen() && screen.row(0).starts_with("ab");
    })) << session.screen_text();
    // Raw mode again: a key without Enter edits.
    session.keys("c");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(0).starts_with("abc"); }))
        << session.screen_text();
    const auto raw = session.terminal_modes();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->c_lflag & (ICANON | ECHO), 0u);
    session.keys("<F7>n");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return !screen.alternate_screen(); }))
        << session.screen_text();
    session.send("exit\r");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
}

// A paste start with no end marker and no more input, and ESC [ (Alt-[
// where Alt sends an ESC prefix) with no final byte, do not lock the
// keyboard: the paste ends after its silence, the sequence after the
// escape time, and keys act again.
TEST(PtyEditor, AnUnfinishedPasteOrSequenceLeavesTheKeyboardFree) {
    TempDir dir;
    PtySession session(in_folder(dir, {"edit", "doc.wp", "--graphics", "none"}));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.send("\x1b[200~abc");
    // Nothing more comes: the paste ends and is drawn.
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(0) == "abc"; }))
        << session.screen_text();
    session.keys("<F7>");
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
    session.keys("<Esc>");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) {
        return screen.rows().back().find("Save changes?") == std::string::npos;
    })) << session.screen_text();
    // ESC [ alone is Alt-[ after the escape time (a key of no command).
    session.send("\x1b[");
    ASSERT_TRUE(session.wait_for_text("Unassigned key")) << session.screen_text();
    session.send("xyz");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(0) == "abcxyz"; }))
        << session.screen_text();
    session.keys("<F7>n");
    EXPECT_EQ(session.wait_exit().status, 0);
}

// An ESC written with a key sent as a CSI or SS3 sequence (as rxvt sends
// Alt with it) is that key with Alt: nothing of the sequence is typed into
// the document. An ESC before that (Esc, then Alt with a key, as tmux sends
// them together) is the Escape key.
TEST(PtyEditor, AnEscapeBeforeAKeySequenceIsAlt) {
    const auto unassigned = [](const ScreenModel& s) {
        return s.rows().back().find("Unassigned key") != std::string::npos;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::function<bool(const ScreenModel&)> done;
    } cases[] = {
        // Block on: the two letters after it are marked, and Ctrl-Del cuts them.
        {"Alt-F4", "\x1b\x1b[14~\x1b[C\x1b[C\x1b[3;5~", [](const ScreenModel& s) { return s.row(0) == "llo"; }},
        // Flush Right: the line moves to the right margin.
        {"Alt-F6", "\x1b\x1b[17~",
         [](const ScreenModel& s) { return s.row(0).ends_with(" hello") && s.row(0).find_first_not_of(' ') > 10; }},
        {"Alt-Down", "\x1b\x1b[B", unassigned},
        {"Alt-Down as SS3", "\x1b\x1bOB", unassigned},
        {"Ctrl-Alt-F10", "\x1b\x1b[21;5~", unassigned},
        {"Esc, then Alt-F4", "\x1b\x1b\x1b[14~\x1b[C\x1b[C\x1b[3;5~",
         [](const ScreenModel& s) { return s.row(0) == "llo"; }},
        // Esc with nothing to cancel, then Alt-x: no "x" typed.
        {"Esc, then Alt-x", "\x1b\x1bx", [&](const ScreenModel& s) { return unassigned(s) && s.row(0) == "hello"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PtySession session(in_folder(dir, {"edit", "doc.wp", "--graphics", "none"}));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        session.send("hello\x1b[1;5H");
        ASSERT_TRUE(session.wait_for([](const ScreenModel& s) { return s.row(0) == "hello"; }))
            << session.screen_text();
        session.send(c.bytes);
        EXPECT_TRUE(session.wait_for(c.done)) << session.screen_text();
        // Nothing of the sequence went into the document.
        EXPECT_EQ(session.screen_text().find_first_of("[~"), std::string::npos) << session.screen_text();
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
}

// However many unfinished control strings arrive, a letter typed after them
// is drawn a moment later, not after a wait for each of them.
TEST(PtyEditor, UnfinishedControlStringsDoNotHoldTheKeyboard) {
    for (const std::string opening : {"\x1b]1", "\x1bP1", "\x1b_G"}) {
        SCOPED_TRACE(testing::PrintToString(opening));
        TempDir dir;
        // No probe: no reply is awaited, which the strings would wait for.
        PtySession session(in_folder(dir, {"edit", "doc.wp", "--graphics", "none", "--text-sizing", "off"}));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        std::string stream;
        for (int i = 0; i < 100; ++i) stream += opening;
        const auto sent = std::chrono::steady_clock::now();
        session.send(stream + "z");
        // Each opening waited for in turn would take 20 s.
        // The openings' letters wrap over two rows; the last ends with it.
        EXPECT_TRUE(session.wait_for(
            [](const ScreenModel& s) { return s.row(1).ends_with("1z") || s.row(1).ends_with("Gz"); }, kPromptly))
            << session.screen_text();
        std::printf("letter drawn %.0f ms after 100 openings %s\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count(),
                    testing::PrintToString(opening).c_str());
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
}

// Standard output redirected away from the terminal: refused as standard
// input is, before anything is written to the terminal or its modes change.
TEST(PtyEditor, StandardOutputThatIsNotATerminalIsRefused) {
    TempDir dir;
    PtyOptions options = in_folder(dir, {"-c", "exec " + shell_quote(program_path()) + " edit doc.wp > out.log"});
    options.other_program = "sh";
    PtySession session(options);
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: standard output is not a terminal\n");
    EXPECT_EQ(session.output(), "");
    EXPECT_EQ(std::filesystem::file_size(dir.file("out.log")), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("doc.wp")));
    const auto modes = session.terminal_modes();
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

}  // namespace
}  // namespace vt::test
