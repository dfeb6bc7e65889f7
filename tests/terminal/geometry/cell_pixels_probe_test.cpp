#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "terminal/geometry/cell_pixels_probe.hpp"
#include "terminal/geometry/controlling_tty.hpp"
#include "terminal/input/input_device.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

int open_descriptor_count() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    return count - 1;  // the listing's own descriptor
}

// The probe's outcome as one line, and whether it left a descriptor open.
std::string probe_report(std::chrono::milliseconds limit) {
    const int before = open_descriptor_count();
    const auto started = std::chrono::steady_clock::now();
    auto result = query_cell_pixels(limit);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    std::string line;
    if (!result) {
        line = "error: " + result.error().message;
    } else if (!*result) {
        line = "none";
        if (elapsed < limit) line += " early";
    } else {
        line = std::to_string((*result)->width) + "x" + std::to_string((*result)->height);
    }
    if (open_descriptor_count() != before) line += " (descriptor left open)";
    return line;
}

// Reads from `fd` until `wanted` has been seen or two seconds pass.
std::string read_until(int fd, std::string_view wanted) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (seen.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ASSERT_GT(n, 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Runs `body` in a child on a raw pseudo-terminal (standard input and output
// on its slave side) while `terminal` plays the terminal on the master side;
// gives the line the child reported.
std::string run_on_pty(const std::function<std::string()>& body, const std::function<void(int)>& terminal) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    termios raw{};
    ::cfmakeraw(&raw);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, &raw, nullptr);
    if (pid == 0) {
        ::close(report[0]);
        const std::string line = body();
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    EXPECT_GT(pid, 0);
    ::close(report[1]);
    terminal(master);
    std::string line;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return line;
}

// A terminal that waits for the query and then sends the given pieces, a
// short pause between them.
std::function<void(int)> answering(std::vector<std::string> pieces) {
    return [pieces](int master) {
        ASSERT_NE(read_until(master, "\x1b[16t").find("\x1b[16t"), std::string::npos);
        for (const auto& piece : pieces) {
            write_all(master, piece);
            std::this_thread::sleep_for(30ms);
        }
    };
}

TEST(CellPixelsProbe, ReplySplitOverTwoReads) {
    EXPECT_EQ(run_on_pty([] { return probe_report(2000ms); }, answering({"\x1b[6;1", "8;9t"})), "9x18");
}

TEST(CellPixelsProbe, JunkAndInvalidReportsArePassedOver) {
    EXPECT_EQ(run_on_pty([] { return probe_report(2000ms); },
                         answering({"x\x1b[4;100;200t\x1b[6;0;8t\x1b[", "6;16;8t\x1b[6;20;10t"})),
              "8x16");
}

TEST(CellPixelsProbe, NoValidReplyGivesNothingAfterTheLimit) {
    EXPECT_EQ(run_on_pty([] { return probe_report(200ms); }, answering({"\x1b[6;16;0t"})), "none");
}

TEST(CellPixelsProbe, StopsAfter1024Bytes) {
    // A report inside the first 1024 bytes is found; one behind them is not
    // read, and the probe ends before its limit.
    EXPECT_EQ(run_on_pty([] { return probe_report(2000ms); }, answering({std::string(1024 - 9, 'x') + "\x1b[6;16;8t"})),
              "8x16");
    EXPECT_EQ(run_on_pty([] { return probe_report(5000ms); }, answering({std::string(1024, 'x') + "\x1b[6;16;8t"})),
              "none early");
}

TEST(CellPixelsProbe, StandardInputNotATerminal) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::close(report[0]);
        const std::string line = probe_report(200ms);
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    ::close(output[1]);
    ::close(report[1]);
    std::string line;
    std::string written;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    while ((n = ::read(output[0], buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    ::close(output[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(line, "error: standard input is not a terminal");
    EXPECT_EQ(written, "");
}

// The terminal is standard input's own: a duplicate, blocking, close-on-exec,
// never opened again by its name, so that a user the device does not
// belong to (after su or setpriv) still reads it, and the flags the shell
// shares are left as they were.
TEST(ControllingTty, IsStandardInputsOwnTerminal) {
    struct Case {
        const char* name;
        bool other_user;
    };
    for (const Case& c : {Case{"the device's owner", false}, Case{"another user", true}}) {
        SCOPED_TRACE(c.name);
        if (c.other_user && ::geteuid() != 0) {
            std::printf("skipped: another user needs root to switch to\n");
            continue;
        }
        // A child in a session of its own, without a controlling terminal,
        // whose standard input is the slave side of a pseudo-terminal that
        // only root may open.
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(::fchmod(slave, 0600), 0);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            ::dup2(slave, STDIN_FILENO);
            ::close(slave);
            ::close(master);
            ::close(report[0]);
            std::string line;
            if (c.other_user && (::setgid(65534) != 0 || ::setuid(65534) != 0)) line = "no user switch";
            const int flags_before = ::fcntl(STDIN_FILENO, F_GETFL);
            const int before = open_descriptor_count();
            {
                auto fd = open_controlling_tty();
                if (!fd) {
                    line = "error: " + fd.error().message;
                } else {
                    struct stat own {};
                    struct stat input {};
                    ::fstat(fd->get(), &own);
                    ::fstat(STDIN_FILENO, &input);
                    line += own.st_rdev == input.st_rdev ? "standard input's" : "another device";
                    line += (::fcntl(fd->get(), F_GETFL) & O_NONBLOCK) ? " non-blocking" : " blocking";
                    line += (::fcntl(fd->get(), F_GETFD) & FD_CLOEXEC) ? " close-on-exec" : " inherited";
                    const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY);
                    line += tty < 0 ? " no-ctty" : " became-ctty";
                    if (tty >= 0) ::close(tty);
                    // Read only once input is there.
                    char byte = 0;
                    const DeviceRead idle = read_when_ready(fd->get(), std::span<char>(&byte, 1), 0ms);
                    line += idle.error == EAGAIN ? " idle" : " not-idle";
                }
            }
            if (::fcntl(STDIN_FILENO, F_GETFL) != flags_before) line += " (flags changed)";
            if (open_descriptor_count() != before) line += " (descriptor left open)";
            (void)!::write(report[1], line.data(), line.size());
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ::close(slave);
        ::close(report[1]);
        std::string line;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
        ::close(report[0]);
        ::waitpid(pid, nullptr, 0);
        ::close(master);
        EXPECT_EQ(line, "standard input's blocking close-on-exec no-ctty idle");
    }
}

// A blocking descriptor is read only once poll finds input; an end of
// input is read at once.
TEST(ReadWhenReady, WaitsWithPollAndReadsOnce) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    char buffer[8];
    EXPECT_EQ(read_when_ready(fds[0], buffer, 0ms).error, EAGAIN);
    EXPECT_EQ(read_when_ready(fds[0], buffer, 20ms).error, EAGAIN);
    ASSERT_EQ(::write(fds[1], "abc", 3), 3);
    const DeviceRead got = read_when_ready(fds[0], buffer, 0ms);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(std::string(buffer, got.count), "abc");
    ::close(fds[1]);
    const DeviceRead end = read_when_ready(fds[0], buffer, 1000ms);
    EXPECT_EQ(end.error, 0);
    EXPECT_EQ(end.count, 0u);
    ::close(fds[0]);
}

TEST(FindCellPixelsReport, ScansEveryIntroducer) {
    EXPECT_EQ(find_cell_pixels_report("\x1b[6t\x1b[6;16;8t"), (CellPixels{8, 16}));  // "t" at least three on
    EXPECT_EQ(find_cell_pixels_report("\x1b[\x1b[6;16;8t"), (CellPixels{8, 16}));
    EXPECT_EQ(find_cell_pixels_report("\x1b[6;16;8"), std::nullopt);
    EXPECT_EQ(find_cell_pixels_report("\x1b[6;16;8t"), (CellPixels{8, 16}));
}

}  // namespace
}  // namespace vt
