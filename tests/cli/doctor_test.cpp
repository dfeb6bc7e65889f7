// `doctor` through the program: with its output redirected (stub tools first
// on PATH, the variables unset, empty and set), and on a pseudo-terminal
// that answers the cell-size query or does not. The real terminals are in
// doctor_real_terminal_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/stub_programs.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kTitle = "Velloc Tessaron (velloc-tessaron) terminal doctor\n";
const std::string kEquationLine =
    "equation preview: drawn in-process from the embedded Latin Modern Math outlines; no external tools required\n";
const std::string kNotATerminal = "Inappropriate ioctl for device (os error 25)";

// The five tool lines with these answers, in the report's order.
std::string tool_lines(const std::string& aspell, const std::string& lualatex, const std::string& pdfinfo,
                       const std::string& pdftoppm, const std::string& pdftotext) {
    return "aspell (local spell checking; language dictionaries also required): " + aspell + "\n" +
           "lualatex (PDF export / print preview): " + lualatex + "\n" + "pdfinfo (print preview): " + pdfinfo + "\n" +
           "pdftoppm (print preview): " + pdftoppm + "\n" + "pdftotext (PDF tests only): " + pdftotext + "\n";
}
const std::string kAllMissing = tool_lines("missing", "missing", "missing", "missing", "missing");

// The report's lines about a redirected standard output.
const std::string kRedirectedTerminalLines = "grid: unavailable (" + kNotATerminal + ")\nwindow pixels: unavailable (" +
                                             kNotATerminal + ")\nCSI 16 t cell pixels: skipped (not a TTY)\n";

// Each tool stub checks that it got its version flag alone and empty input.
std::string stub_body(const std::string& flag, const std::string& then) {
    return "[ $# -eq 1 ] && [ \"$1\" = " + flag + " ] || exit 9\n/usr/bin/cat >/dev/null\n" + then;
}

TEST(Doctor, RedirectedOutputWithStubTools) {
    test::StubPrograms stubs;
    stubs.add("aspell", stub_body("--version", "exit 0"));
    stubs.add("lualatex", stub_body("--version", "echo no; exit 3"));
    // A megabyte on each stream before a clean exit: the output is drained.
    stubs.add("pdfinfo", stub_body("-v",
                                   "/usr/bin/head -c 1000000 /dev/zero\n"
                                   "/usr/bin/head -c 1000000 /dev/zero >&2\nexit 0"));
    stubs.add("pdftoppm", stub_body("-v", "/usr/bin/sleep 30\nexit 0"));  // past the limit
    // tmux, asked for its escape-time (TMUX is set below).
    stubs.add("tmux", "[ \"$*\" = \"show-options -sv escape-time\" ] || exit 9\necho 500");
    // pdftotext is the real one, from poppler-utils.
    test::StubPrograms lone;
    lone.add("aspell", "kill -KILL $$");

    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string out;
    };
    const Case cases[] = {
        {"stubs first on PATH",
         {"doctor"},
         {"PATH=" + stubs.path_value(), "TERM", "TERM_PROGRAM=", "KITTY_WINDOW_ID=7", "TMUX=/tmp/tmux-0/default,9,0"},
         kTitle + "TERM=<unset>\nTERM_PROGRAM=\nKITTY_WINDOW_ID=7\nTMUX=/tmp/tmux-0/default,9,0\n" +
             "tmux escape-time: 500 ms; Esc and a key typed within it reach the editor as one Alt key; set -sg "
             "escape-time 10 in ~/.tmux.conf\n" +
             kRedirectedTerminalLines + kEquationLine +
             tool_lines("available", "missing", "available", "missing", "available")},
        {"only a stub ended by a signal on PATH; further arguments",
         {"doctor", "extra", "--bogus"},
         {"PATH=" + lone.path(), "TERM=xterm\x1b]0;t\a", "TERM_PROGRAM=caf\xe9", "KITTY_WINDOW_ID", "TMUX="},
         kTitle + "TERM=xterm\xe2\x90\x9b]0;t\xe2\x90\x87\nTERM_PROGRAM=<unset>\nKITTY_WINDOW_ID=<unset>\nTMUX=\n" +
             kRedirectedTerminalLines + kEquationLine + kAllMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RunOptions options;
        options.env = c.env;
        const auto started = Clock::now();
        const auto r = test::run_program(c.args, options);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_LT(Clock::now() - started, 30s) << "the tools' limit did not hold";
    }
}

// The terminal side of a pseudo-terminal on which the program runs.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        const winsize size{40, 100, 800, 600};  // rows, columns, pixels wide and high
        EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    }
    ~PseudoTerminal() {
        ::close(master_);
        ::close(slave_);
    }
    int slave() const { return slave_; }

    termios mode() const {
        termios t{};
        EXPECT_EQ(::tcgetattr(slave_, &t), 0);
        return t;
    }

    // Reads what has arrived, waiting up to `wait` for the first bytes.
    std::string read_some(std::chrono::milliseconds wait) {
        pollfd p{master_, POLLIN, 0};
        std::string got;
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

    void write(std::string_view bytes) {
        EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Starts `velloc-tessaron doctor` with standard input on the terminal and
// standard output on it too, or on a pipe whose read end is returned.
pid_t start_doctor(const PseudoTerminal& terminal, bool output_on_terminal, int& output_pipe,
                   const std::vector<std::string>& env) {
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> environment = test::environment_with(env);
    std::string program = VT_PROGRAM_PATH;
    std::string word = "doctor";
    std::vector<char*> argv = {program.data(), word.data(), nullptr};
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::ioctl(terminal.slave(), TIOCSCTTY, 0);
        ::dup2(terminal.slave(), 0);
        ::dup2(output_on_terminal ? terminal.slave() : out[1], 1);
        ::dup2(terminal.slave(), 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    output_pipe = out[0];
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// What the report says on a 100 x 40 terminal of 800 x 600 pixels with no
// tool on PATH, given the probe's answer.
std::string terminal_report(const std::string& cell) {
    return kTitle + "TERM=vt-test\nTERM_PROGRAM=<unset>\nKITTY_WINDOW_ID=<unset>\nTMUX=<unset>\n" +
           "grid: 100\u00d740 cells\nwindow pixels: 800\u00d7600\nCSI 16 t cell pixels: " + cell + "\n" +
           kEquationLine + kAllMissing;
}

// Runs the report on the terminal, which answers the query with `answer`
// (none: never). Gives the report, and how long after the query it said
// what it got.
std::string report_on_terminal(const std::optional<std::string>& answer, Clock::duration& probe_time) {
    test::TempDir no_tools;
    PseudoTerminal terminal;
    const termios before = terminal.mode();
    int pipe_end = -1;
    const pid_t pid =
        start_doctor(terminal, true, pipe_end,
                     {"PATH=" + no_tools.path(), "TERM=vt-test", "TERM_PROGRAM", "KITTY_WINDOW_ID", "TMUX"});
    ::close(pipe_end);
    std::string shown;
    std::optional<Clock::time_point> asked;
    const auto give_up = Clock::now() + 30s;
    while (shown.find("pdftotext") == std::string::npos && Clock::now() < give_up) {
        shown += terminal.read_some(50ms);
        if (!asked && shown.find("\x1b[16t") != std::string::npos) {
            asked = Clock::now();
            if (answer) terminal.write(*answer);
        }
        if (asked && shown.find("cell pixels: ") != std::string::npos && probe_time == Clock::duration{}) {
            probe_time = Clock::now() - *asked;
        }
    }
    EXPECT_EQ(wait_for(pid), 0);
    shown += terminal.read_some(0ms);
    EXPECT_TRUE(same_mode(terminal.mode(), before)) << "the terminal modes changed";
    const auto query = shown.find("\x1b[16t");
    EXPECT_NE(query, std::string::npos);
    if (query != std::string::npos) shown.erase(query, 5);
    return without_carriage_returns(shown);
}

TEST(Doctor, OnATerminalThatAnswers) {
    Clock::duration probe_time{};
    // The answer comes as a terminal sends it; only raw mode hands it over
    // before a line end.
    EXPECT_EQ(report_on_terminal("\x1b[6;13;6t", probe_time), terminal_report("6\u00d713"));
}

TEST(Doctor, OnATerminalThatDoesNotAnswer) {
    Clock::duration probe_time{};
    EXPECT_EQ(report_on_terminal(std::nullopt, probe_time), terminal_report("no response"));
    EXPECT_GE(probe_time, 150ms);
    EXPECT_LT(probe_time, 2s);
}

TEST(Doctor, OutputNotOnTheTerminalLeavesItUntouched) {
    test::TempDir no_tools;
    PseudoTerminal terminal;
    const termios before = terminal.mode();
    int output = -1;
    const pid_t pid = start_doctor(terminal, false, output, {"PATH=" + no_tools.path(), "TERM=vt-test"});
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(output, buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    ::close(output);
    EXPECT_EQ(wait_for(pid), 0);
    EXPECT_NE(report.find(kRedirectedTerminalLines), std::string::npos) << report;
    EXPECT_EQ(terminal.read_some(0ms), "") << "bytes were written to the terminal";
    EXPECT_TRUE(same_mode(terminal.mode(), before));
}

}  // namespace
}  // namespace vt
