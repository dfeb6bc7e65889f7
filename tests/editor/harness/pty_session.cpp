/*
 * Runs a program on a pseudo-terminal so that a test can type at it, wait for its screen and learn
 * how it ended. All its output comes in through pump(), which keeps the raw bytes, feeds the
 * screen model and sends back the probe replies. Nothing reads in the background: the screen moves
 * on and probes are answered only while a call such as wait_for, keys or wait_exit pumps. The
 * destructor checks the collected output, ends a child that still runs and removes the temporary
 * files.
 */
#include "editor/harness/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "editor/harness/key_bytes.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/harness/start_status.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {

namespace {

using Clock = std::chrono::steady_clock;

// The bytes a process has read with all its reads, as /proc counts them (0
// when that cannot be read).
std::uint64_t bytes_read_by(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    std::uint64_t value = 0;
    // The file holds lines of a name and a number, such as "rchar: 5003", so reading them in pairs
    // walks it line by line.
    while (io >> field >> value) {
        if (field == "rchar:") return value;
    }
    return 0;
}

}  // namespace

std::string program_path() {
    const std::string path = VT_PROGRAM_PATH;
    if (::access(path.c_str(), X_OK) != 0) ADD_FAILURE() << "the program is not built: " << path;
    return path;
}

PtyOptions as_user(const std::string& ids, const std::string& folder, const std::vector<std::string>& args,
                   const std::string& home, const std::string& then) {
    const std::string program = folder + "/velloc-tessaron";
    std::error_code error;
    std::filesystem::copy_file(program_path(), program, std::filesystem::copy_options::overwrite_existing, error);
    if (error || ::chmod(program.c_str(), 0755) != 0) ADD_FAILURE() << "cannot copy the program to " << program;
    // The program and its arguments reach the script as "$0" and "$@", so spaces or quotes in them
    // need no escaping. Only `ids` and `then` are read as shell text.
    const std::string run = "setpriv " + ids + " -- \"$0\" \"$@\"";
    PtyOptions options;
    options.other_program = "sh";
    // With exec the child's pid, exit status and signals are the program's own. With `then` the
    // shell stays as the child, and the exit status is that of the last command in `then`.
    options.args = {"-c", then.empty() ? "exec " + run : run + "; " + then, program};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.working_directory = folder;
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "HOME=" + home, "XDG_CACHE_HOME=" + home,
                   "XDG_STATE_HOME"};
    return options;
}

PtyOptions as_nobody(const std::string& folder, const std::vector<std::string>& args, const std::string& home,
                     const std::string& then) {
    // Clearing the groups drops the supplementary groups inherited from the caller, which would
    // otherwise still give access to files.
    return as_user("--reuid=65534 --regid=65534 --clear-groups", folder, args, home, then);
}

// options_ is declared before screen_ and responder_, so it is already filled when their
// initializers read it. The cell size is pixels divided by cells, 720 / 80 = 9 by 432 / 24 = 18
// with the defaults; the max keeps a size of zero cells from dividing by zero.
PtySession::PtySession(PtyOptions options)
    : options_(std::move(options)),
      screen_(std::make_unique<ScreenModel>(options_.columns, options_.rows)),
      responder_(options_.profile,
                 PixelGeometry{static_cast<std::uint16_t>(options_.width_px / std::max<int>(options_.columns, 1)),
                               static_cast<std::uint16_t>(options_.height_px / std::max<int>(options_.rows, 1)),
                               options_.columns, options_.rows}) {
    char name[] = "/tmp/vt-pty-stderr-XXXXXX";
    const int error_fd = ::mkstemp(name);
    error_file_ = name;
    if (options_.working_directory.empty()) {
        // A folder of its own, so that the files an untitled document leaves
        // (recovery snapshots) never meet another test's.
        char folder[] = "/tmp/vt-pty-cwd-XXXXXX";
        // own_folder_ is set only for a folder made here, so the destructor never deletes one the
        // caller named.
        if (::mkdtemp(folder) != nullptr) own_folder_ = options_.working_directory = folder;
    }
    winsize size{};
    size.ws_col = options_.columns;
    size.ws_row = options_.rows;
    size.ws_xpixel = options_.width_px;
    size.ws_ypixel = options_.height_px;
    const std::string program = options_.other_program.empty() ? program_path() : options_.other_program;
    std::vector<std::string> args = options_.args;
    std::vector<std::string> environment = environment_with(options_.env);
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    // In the child, forkpty has made the terminal its standard input, output and error. Standard
    // error is then moved to the file, so messages don't mix with the screen. A failed chdir or
    // exec ends the child with status 127.
    if (child_ == 0) {
        ::dup2(error_fd, STDERR_FILENO);
        if (!options_.working_directory.empty() && ::chdir(options_.working_directory.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        std::string program_copy = program;
        argv.push_back(program_copy.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (options_.other_program.empty()) {
            ::execve(program_copy.c_str(), argv.data(), envp.data());
        } else {
            ::execvpe(program_copy.c_str(), argv.data(), envp.data());
        }
        ::_exit(127);
    }
    if (error_fd >= 0) ::close(error_fd);
    if (child_ < 0) ADD_FAILURE() << "forkpty failed";
    // Without O_NONBLOCK a write to a full terminal would block, and send() could not turn to
    // reading the output that holds the program up.
    if (master_ >= 0) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    if (options_.other_program.empty()) {
        EXPECT_EQ(output_problems(output_), std::vector<std::string>{});
    }
    // Once exit_ is set the child has been reaped and its pid may belong to another process, so it
    // must not be signalled.
    if (child_ > 0 && !exit_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::unlink(error_file_.c_str());
    if (!own_folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(own_folder_, ignored);
    }
}

void PtySession::send(std::string_view bytes) {
    // Taken before the first write, so that any later rise in the count means a read made after
    // this send began. Probe replies sent from pump() move this mark too.
    if (child_ > 0) read_before_send_ = bytes_read_by(child_);
    std::size_t done = 0;
    const auto deadline = Clock::now() + kEventWait;
    while (done < bytes.size() && master_ >= 0 && Clock::now() < deadline) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            // The terminal takes no more now. Reading its output lets a program that is stuck
            // writing go on and read its input.
            pump(std::chrono::milliseconds(5));
        }
    }
}

void PtySession::keys(std::string_view notation) {
    for (const auto& chunk : key_chunks(notation)) {
        // Each chunk is a write of its own, followed by a pump of up to 20 ms that also takes in
        // what the program draws in response.
        send(chunk);
        pump(std::chrono::milliseconds(20));
    }
}

bool PtySession::pump(std::chrono::milliseconds wait) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    // A quiet terminal is not the end of output, so a timeout gives true.
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char buffer[8192];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    // Zero bytes or an error other than EAGAIN means the end; Linux gives EIO once the program's
    // side is closed.
    if (n <= 0) return n < 0 && errno == EAGAIN;
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    output_.append(bytes);
    screen_->feed(bytes);
    const std::string replies = responder_.answer(bytes);
    if (!replies.empty()) send(replies);
    return true;
}

bool PtySession::wait_until_read(std::chrono::milliseconds limit) {
    // The program's side of the terminal, opened to ask whether input waits
    // there: a poll of it first moves what the master side wrote into the
    // input queue, so that bytes on their way count as waiting.
    const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
    const int terminal = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (terminal < 0) return false;
    const auto deadline = Clock::now() + limit;
    bool read = false;
    while (!read && Clock::now() < deadline) {
        pollfd waiting{terminal, POLLIN, 0};
        // Both conditions are needed: the input queue is empty, and the count has risen, say from
        // 5000 to 5003 after three bytes. If the count cannot be read it stays 0 and the wait runs
        // to its limit.
        read = ::poll(&waiting, 1, 0) == 0 && bytes_read_by(child_) > read_before_send_;
        if (!read) pump(std::chrono::milliseconds(1));
    }
    ::close(terminal);
    return read;
}

bool PtySession::wait_for(const std::function<bool(const ScreenModel&)>& test, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (test(*screen_)) return true;
        if (!pump(std::chrono::milliseconds(20))) break;
    }
    // The last pump may have brought the awaited text just as time ran out or output ended, so the
    // screen is tested once more.
    return test(*screen_);
}

bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds limit) {
    return wait_for(
        [&](const ScreenModel& screen) {
            // Rows are searched one at a time, so text that wraps onto the next row is not found.
            for (const auto& row : screen.rows()) {
                if (row.find(text) != std::string::npos) return true;
            }
            return false;
        },
        limit);
}

bool PtySession::wait_for_start(std::chrono::milliseconds limit) {
    return wait_for(
        [](const ScreenModel& screen) {
            for (const auto& row : screen.rows()) {
                if (is_start_status(row)) return true;
            }
            return false;
        },
        limit);
}

PtyExit PtySession::wait_exit(std::chrono::milliseconds limit) {
    // A child can be reaped only once, so later calls get the stored result.
    if (exit_) return *exit_;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(child_, &status, WNOHANG);
        if (done == child_) {
            // The child is gone but its last output may still be in the terminal; it is read now
            // so that screen() and output() are complete.
            while (pump(std::chrono::milliseconds(0)) && master_ >= 0) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0) break;
            }
            PtyExit out;
            if (WIFEXITED(status)) out.status = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
            exit_ = out;
            return out;
        }
        // At the end of output pump() returns at once, and the sleep keeps this from spinning
        // until the child can be reaped.
        if (!pump(std::chrono::milliseconds(10))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the program did not end; screen:\n" << screen_text();
    return {};
}

void PtySession::resize(std::uint16_t columns, std::uint16_t rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    // The cell size from the start is kept: 100 columns of 9 pixels give 900.
    size.ws_xpixel = static_cast<std::uint16_t>(columns * (options_.width_px / std::max<int>(options_.columns, 1)));
    size.ws_ypixel = static_cast<std::uint16_t>(rows * (options_.height_px / std::max<int>(options_.rows, 1)));
    // The model changes size first, because the ioctl signals the program and its redraw must land
    // on a screen of the new size.
    screen_->resize(columns, rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hang_up() {
    if (master_ >= 0) ::close(master_);
    // With -1 here pump() gives false, send() writes nothing and terminal_modes() gives none,
    // while wait_exit() can still collect the child.
    master_ = -1;
}

void PtySession::signal(int number) { ::kill(child_, number); }

std::optional<termios> PtySession::terminal_modes() const {
    termios modes{};
    if (master_ < 0 || ::tcgetattr(master_, &modes) != 0) return std::nullopt;
    return modes;
}

std::string PtySession::standard_error() const {
    // The file is read afresh on each call, so this also works while the program runs.
    std::ifstream in(error_file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PtySession::screen_text() const {
    std::string out;
    for (const auto& row : screen_->rows()) out += row + "\n";
    return out;
}

}  // namespace vt::test
