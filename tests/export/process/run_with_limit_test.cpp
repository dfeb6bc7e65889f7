// The child runner with stub programs: captured tails, exit statuses, the
// cancel flag, the time limit, helpers that keep a pipe open, start
// failures, and what the child is started with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "export/process/pipe_reader.hpp"
#include "export/process/read_pipe_tail.hpp"
#include "export/process/run_with_limit.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A process that exists and has not ended (a zombie waiting for its parent
// has ended).
bool process_alive(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Waits for a process to be gone.
bool gone_soon(pid_t pid) {
    const auto deadline = Clock::now() + test::kEventWait;
    while (process_alive(pid) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return !process_alive(pid);
}

// Waits for a child to write its process id into the file.
pid_t read_pid(const std::string& path) {
    const auto deadline = Clock::now() + test::kEventWait;
    while (Clock::now() < deadline) {
        std::ifstream in(path);
        long pid = 0;
        if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// Descriptors this test process inherited from whoever started it are
// marked close-on-exec, so that a child's listing shows only its own.
void mark_inherited_close_on_exec() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        if (fd > 2) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
}

class Runner : public ::testing::Test {
  protected:
    IoResult<CapturedOutput> run(const std::string& script, std::chrono::milliseconds limit = test::kBusyMachineLimit,
                                 const CancelFlag& cancel = CancelFlag()) {
        stubs.add("stub", script);
        return run_with_limit(ChildCommand("stub"), limit, cancel);
    }
    test::StubPrograms stubs;
    test::ScopedEnv search_path = stubs.put_first_on_path();
};

TEST_F(Runner, CapturesStatusAndTheTailOfEachStream) {
    test::TempDir dir;
    // A pattern whose every window differs, so a wrong cut shows.
    std::string big;
    for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i) + ",";
    big.resize(200000);
    test::write_file(dir.file("big"), Bytes(big.begin(), big.end()));
    struct Case {
        std::string script;
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"printf 0123456789", 0, "0123456789", ""},
        {"printf out; printf err >&2; exit 3", 3, "out", "err"},
        {"cat '" + dir.file("big") + "'", 0, big.substr(200000 - 65536), ""},
        // More than a pipe holds on standard error: the reader drains it.
        {"head -c 1048576 /dev/zero | tr '\\0' e >&2; echo done", 0, "done\n", std::string(65536, 'e')},
    };
    for (const Case& c : cases) {
        auto result = run(c.script);
        ASSERT_TRUE(result.has_value()) << c.script << ": " << result.error().message;
        EXPECT_EQ(result->status.code(), c.code) << c.script;
        EXPECT_EQ(text(result->stdout_tail), c.out) << c.script;
        EXPECT_EQ(text(result->stderr_tail), c.err) << c.script;
        EXPECT_TRUE(test::no_children_left());
    }
    // A child ended by a signal has no exit code.
    auto killed = run("kill -9 $$");
    ASSERT_TRUE(killed.has_value());
    EXPECT_EQ(killed->status.code(), std::nullopt);
    EXPECT_EQ(killed->status.signal(), SIGKILL);
    EXPECT_FALSE(killed->status.success());
}

TEST_F(Runner, AFlagSetBeforeTheStartStartsNothing) {
    test::TempDir dir;
    CancelFlag cancel;
    cancel.cancel();
    CancelFlag copy = cancel;
    EXPECT_TRUE(copy.is_cancelled());
    auto result = run("touch '" + dir.file("started") + "'", test::kBusyMachineLimit, copy);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (IoError{IoErrorKind::Interrupted, "preview cancelled"}));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(std::filesystem::exists(dir.file("started")));
}

TEST_F(Runner, CancelAndTimeOutKillTheChildAndItsHelpers) {
    test::TempDir dir;
    // The child starts a helper that keeps the output pipe, then sleeps.
    const std::string script =
        "sleep 300 & echo $! > '" + dir.file("helper") + "'; echo $$ > '" + dir.file("child") + "'; sleep 300";
    // Long enough for a loaded machine to start the helper first.
    constexpr auto kLimit = 2s;
    struct Case {
        const char* what;
        bool cancel;
        IoError expected;
    };
    for (const Case& c : {Case{"cancel", true, {IoErrorKind::Interrupted, "preview cancelled"}},
                          Case{"limit", false, {IoErrorKind::TimedOut, "typesetting exceeded its time limit"}}}) {
        std::filesystem::remove(dir.file("helper"));
        std::filesystem::remove(dir.file("child"));
        CancelFlag cancel;
        std::thread canceller;
        if (c.cancel)
            canceller = std::thread([&] {
                (void)read_pid(dir.file("child"));
                cancel.cancel();
            });
        const auto start = Clock::now();
        auto result = run(script, c.cancel ? std::chrono::milliseconds(test::kBusyMachineLimit) : kLimit, cancel);
        const auto elapsed = Clock::now() - start;
        if (canceller.joinable()) canceller.join();
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error(), c.expected) << c.what;
        EXPECT_LT(elapsed, kLimit + test::kPromptly) << c.what;
        if (!c.cancel) {
            EXPECT_GE(elapsed, kLimit);
        }
        EXPECT_TRUE(test::no_children_left()) << c.what;
        const pid_t helper = read_pid(dir.file("helper"));
        ASSERT_GT(helper, 0) << c.what;
        EXPECT_TRUE(gone_soon(helper)) << c.what;
    }
}

// A helper that outlives the child and keeps its output pipe: the runner
// waits for the pipes only until the limit, then fails with the time-out
// and ends the helper.
TEST_F(Runner, APipeHeldAfterTheChildEndedWaitsOnlyUntilTheLimit) {
    test::TempDir dir;
    const auto start = Clock::now();
    auto result = run("sleep 300 & echo $! > '" + dir.file("helper") + "'; echo bye", 2s);
    const auto elapsed = Clock::now() - start;
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (IoError{IoErrorKind::TimedOut, "typesetting exceeded its time limit"}));
    EXPECT_GE(elapsed, 2s);
    EXPECT_LT(elapsed, 2s + test::kPromptly);
    const pid_t helper = read_pid(dir.file("helper"));
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(gone_soon(helper));
    // A helper that lets go of the pipes does not hold the run up.
    auto detached = run("sleep 300 >/dev/null 2>&1 & echo $! > '" + dir.file("quiet") + "'; echo bye");
    ASSERT_TRUE(detached.has_value());
    EXPECT_EQ(text(detached->stdout_tail), "bye\n");
    ::kill(read_pid(dir.file("quiet")), SIGKILL);
}

TEST_F(Runner, StartFailuresComeBackUnchanged) {
    auto missing = run_with_limit(ChildCommand("velloc-no-such-program"), 1s, CancelFlag());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    // Found but not executable.
    stubs.add("plain", "exit 0");
    ::chmod(stubs.file("plain").c_str(), 0644);
    auto denied = run_with_limit(ChildCommand("plain"), 1s, CancelFlag());
    ASSERT_FALSE(denied.has_value());
    EXPECT_EQ(denied.error().kind, IoErrorKind::PermissionDenied);
    // A working folder that does not exist.
    stubs.add("stub", "exit 0");
    auto folder = run_with_limit(ChildCommand("stub").current_dir("/nonexistent/folder"), 1s, CancelFlag());
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error().kind, IoErrorKind::NotFound);
    EXPECT_TRUE(test::no_children_left());
}

TEST_F(Runner, AReaderThatCannotStartEndsTheChild) {
    for (int failing : {0, 1}) {
        ScopedReaderStartHook hook([failing](int stream) { return stream == failing ? EAGAIN : 0; });
        auto result = run("sleep 30");
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), IoError::from_errno(EAGAIN));
        EXPECT_TRUE(test::no_children_left()) << failing;
    }
}

// The child gets the caller's arguments, working folder and environment
// changes; standard input on the null device; SIGPIPE at its default
// although this program ignores it; a process group of its own; and no
// descriptor but the three standard ones.
TEST_F(Runner, TheChildIsStartedAsTheCommandSays) {
    test::TempDir dir;
    mark_inherited_close_on_exec();
    ::signal(SIGPIPE, SIG_IGN);
    test::ScopedEnv removed("VT_REMOVED", "present");
    stubs.add("recorder",
              "for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo\n"
              "pwd\n"
              "echo \"set=$VT_SET removed=${VT_REMOVED-unset}\"\n"
              "readlink /proc/self/fd/0\n"
              "sigign=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status)\n"
              "echo \"sigpipe=$(( (0x$sigign >> 12) & 1 ))\"\n"
              "set -- $(cat /proc/self/stat); echo \"own group=$([ \"$5\" = $$ ] && echo yes)\"\n"
              "ls /proc/self/fd | tr '\\n' ' '\n");
    ChildCommand command("recorder");
    command.arg("one").arg("two words").arg("").current_dir(dir.path()).env("VT_SET", "value").env_remove("VT_REMOVED");
    auto result = run_with_limit(command, test::kBusyMachineLimit, CancelFlag());
    ::signal(SIGPIPE, SIG_DFL);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(text(result->stdout_tail), "[one][two words][]\n" + std::filesystem::canonical(dir.path()).string() +
                                             "\nset=value removed=unset\n/dev/null\nsigpipe=0\nown group=yes\n"
                                             "0 1 2 3 ")
        << text(result->stderr_tail);
}

// Pipes are close-on-exec: a child started while another run's pipes are
// open inherits none of them, so a long-lived child cannot hold up a run
// that has nothing to do with it.
TEST_F(Runner, ConcurrentRunsShareNoPipes) {
    mark_inherited_close_on_exec();
    stubs.add("slow", "sleep 1; echo slow");
    stubs.add("fds", "ls /proc/self/fd | tr '\\n' ' '");
    auto slow = std::async(std::launch::async, [] { return run_with_limit(ChildCommand("slow"), test::kBusyMachineLimit, CancelFlag()); });
    std::this_thread::sleep_for(200ms);
    auto fds = run_with_limit(ChildCommand("fds"), test::kBusyMachineLimit, CancelFlag());
    ASSERT_TRUE(fds.has_value());
    EXPECT_EQ(text(fds->stdout_tail), "0 1 2 3 ");
    auto slow_result = slow.get();
    ASSERT_TRUE(slow_result.has_value());
    EXPECT_EQ(text(slow_result->stdout_tail), "slow\n");
}

TEST(PipeTail, KeepsTheLastBytes) {
    struct Case {
        std::string kept;
        std::string fresh;
        std::size_t limit;
        std::string expected;
    };
    for (const Case& c : {Case{"", "abc", 5, "abc"}, Case{"abc", "de", 5, "abcde"}, Case{"abcde", "f", 5, "bcdef"},
                          Case{"abc", "defgh", 5, "defgh"}, Case{"ab", "cdefg", 5, "cdefg"}, Case{"", "", 5, ""}}) {
        Bytes kept(c.kept.begin(), c.kept.end());
        const Bytes fresh(c.fresh.begin(), c.fresh.end());
        keep_tail(kept, fresh, c.limit);
        EXPECT_EQ(text(kept), c.expected) << c.kept << "+" << c.fresh;
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A run under activity limits ends when the child stays silent, not while
// it keeps writing to its output or to the watched file; the total ends
// it whatever it writes. The limits are short here and far from the gaps
// between the stand-ins' writes, so a busy machine changes nothing.
TEST(RunWhileActive, StopsASilentChildNotAWritingOne) {
    test::TempDir dir;
    const std::string log = dir.file("log");
    struct Case {
        const char* what;
        std::string script;
        std::chrono::milliseconds silence;
        std::chrono::milliseconds total;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"silent hang", "sleep 300", 2s, 300s, std::string(kSilenceMessage)},
        {"a line a tenth of a second for eight seconds",
         "i=0; while [ $i -lt 80 ]; do echo line $i; sleep 0.1; i=$((i+1)); done", 5s, 300s, std::nullopt},
        {"writing only its log", "i=0; while [ $i -lt 80 ]; do echo x >> '" + log + "'; sleep 0.1; i=$((i+1)); done",
         5s, 300s, std::nullopt},
        {"writing past the total", "while :; do echo line; sleep 0.1; done", 5s, 3s,
         std::string(kTimeLimitMessage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto began = Clock::now();
        auto run = run_while_active(ChildCommand("sh").arg("-c").arg(c.script), ActivityLimits{c.silence, c.total, log},
                                    CancelFlag());
        const auto took = Clock::now() - began;
        if (!c.error) {
            ASSERT_TRUE(run.has_value()) << run.error().message;
            EXPECT_TRUE(run->status.success());
            EXPECT_GE(took, 7s);
            continue;
        }
        ASSERT_FALSE(run.has_value());
        EXPECT_EQ(run.error().kind, IoErrorKind::TimedOut);
        EXPECT_EQ(run.error().message, *c.error);
        const auto limit = std::min(c.silence, c.total);
        EXPECT_GE(took, limit);
        EXPECT_LT(took, limit + test::kPromptly);
    }
}

}  // namespace
}  // namespace vt
