// The signal watch's job control, in a child process of its own: a stop from
// outside is only recorded, stop_process stops the process until a continue,
// and the continue is recorded too; the background signals keep their
// default action.
#include "terminal/port/signal_watch.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vt {
namespace {

bool at_default(int number) {
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

TEST(SignalWatch, AStopIsRecordedAndTheProcessStopsUntilContinued) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A process group of its own whose parent is outside it in the same
        // session: a stop takes effect (it would be dropped in an orphaned
        // group).
        ::setpgid(0, 0);
        ::close(report[0]);
        std::string line;
        {
            SignalWatch watch;
            line += watch.take_stop_request() ? "stop " : "no-stop ";
            ::kill(::getpid(), SIGTSTP);
            line += watch.take_stop_request() ? "stop " : "no-stop ";
            line += watch.take_stop_request() ? "stop " : "no-stop ";
            line += at_default(SIGTTIN) && at_default(SIGTTOU) ? "background-default " : "background-caught ";
            watch.stop_process();
            line += watch.take_continue() ? "continued" : "not-continued";
        }
        // The handlers go with the watch.
        line += at_default(SIGTSTP) && at_default(SIGCONT) ? " restored" : " kept";
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    ::close(report[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string line;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    EXPECT_EQ(line, "no-stop stop no-stop background-default continued restored");
}

}  // namespace
}  // namespace vt
