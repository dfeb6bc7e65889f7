// The editor as a user meets it, for the whole-process benches: the
// release program in a pseudo-terminal, keys sent as a terminal sends them,
// and its output read as it comes, with the end of each frame noted.
//
// A frame erases every row ("\x1b[2K") and ends by showing or hiding the
// cursor ("\x1b[?25h" / "\x1b[?25l"). The answers a terminal gives to the
// editor's start-up questions (cursor reports, device attributes) and to a
// clipboard query are given; nothing else is.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/objects/base64.hpp"

namespace vt::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a key waits for the status line to name its page once its frames
// have stopped.
constexpr std::chrono::seconds kPageWait{10};

inline double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Where and how large the editor runs.
struct PtySettings {
    fs::path program;
    int columns = 100;
    int rows = 30;
    // Run in the child before the program starts (entering a memory group).
    std::function<void()> in_child = nullptr;
};

// A session's own folder under /tmp (named from `stem`) with an empty home
// folder inside it for the editor; SIGPIPE is ignored, so that an editor
// that ends early is reported, not fatal. None, with the reason printed,
// when the program is missing or the folder cannot be made.
struct SessionFolder {
    fs::path folder;
    fs::path home;
};
inline std::optional<SessionFolder> start_session(const fs::path& program, std::string_view stem) {
    if (!fs::exists(program)) {
        std::fprintf(stderr, "no editor at %s\n", program.c_str());
        return std::nullopt;
    }
    ::signal(SIGPIPE, SIG_IGN);
    std::string pattern = "/tmp/" + std::string(stem) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    SessionFolder session{pattern, fs::path(pattern) / "home"};
    fs::create_directories(session.home);
    return session;
}

// Written and synced: a document a user opens has long been on the disk,
// and the write-back of a generated one must not land in whichever step of
// the session syncs first (the save's).
inline void write_file(const fs::path& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    const auto* at = static_cast<const char*>(data);
    while (ok && size > 0) {
        const ssize_t wrote = ::write(fd, at, size);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) {
            at += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

inline long vm_hwm_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The editor in a pseudo-terminal, with its output read as it comes.
class EditorPty {
  public:
    EditorPty(const PtySettings& options, const fs::path& file, const fs::path& home) {
        struct winsize size {};
        size.ws_col = static_cast<unsigned short>(options.columns);
        size.ws_row = static_cast<unsigned short>(options.rows);
        size.ws_xpixel = static_cast<unsigned short>(options.columns * 10);
        size.ws_ypixel = static_cast<unsigned short>(options.rows * 20);
        start_ = Clock::now();
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("forkpty");
            std::exit(1);
        }
        if (pid_ == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("HOME", home.c_str(), 1);
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
                ::setenv(name, home.c_str(), 1);
            }
            ::unsetenv("TMUX");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (options.in_child) options.in_child();
            ::execl(options.program.c_str(), options.program.c_str(), file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    EditorPty(const EditorPty&) = delete;
    EditorPty& operator=(const EditorPty&) = delete;
    ~EditorPty() {
        if (pid_ > 0) finish();
        if (master_ >= 0) ::close(master_);
    }

    Clock::time_point started() const { return start_; }
    pid_t pid() const { return pid_; }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if ((n < 0 && errno != EAGAIN && errno != EINTR) || ended_) {
                return;
            } else {
                // As a terminal does: the rest goes as soon as the
                // pseudo-terminal has room again.
                read_for(1, true);
            }
        }
    }

    // What happened from a moment on: the end of the first frame and of the
    // first frame that names its page.
    struct Outcome {
        std::optional<Clock::time_point> first_frame;
        std::optional<Clock::time_point> page_frame;
        bool ended = false;
    };

    // Reads until a frame has ended after `from` (one showing `showing`,
    // when given) and the output has been quiet for `quiet`, or until
    // `limit` has passed.
    Outcome wait_frame(Clock::time_point from, std::chrono::milliseconds quiet, std::chrono::seconds limit,
                       std::string_view showing = {}) {
        frames_.clear();
        const auto deadline = from + limit;
        const auto counts = [&](const Frame& f) {
            return showing.empty() || f.text.find(showing) != std::string::npos;
        };
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline || ended_) break;
            const bool have = std::any_of(frames_.begin(), frames_.end(), counts);
            const auto until = have ? std::min(deadline, last_output_ + quiet) : deadline;
            if (have && now >= last_output_ + quiet) {
                // Still waiting for the page while it is being worked out.
                if (!frames_.back().page_known && now < from + kPageWait) {
                    read_for(20);
                    continue;
                }
                break;
            }
            read_for(static_cast<int>(std::max<double>(1, ms_between(now, until))));
        }
        Outcome outcome;
        outcome.ended = ended_;
        for (const Frame& f : frames_) {
            if (!outcome.first_frame && counts(f)) outcome.first_frame = f.end;
            if (!outcome.first_frame) continue;
            if (f.page_known && !outcome.page_frame) outcome.page_frame = f.end;
        }
        return outcome;
    }

    // Reads until `done` holds (asked after every read) or `limit` has
    // passed; gives whether it held.
    template <class Done>
    bool wait_until(Done done, std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline || ended_) return done();
            read_for(1);
        }
        return true;
    }

    // Whether a frame that ended since the last call showed `text`; with
    // `keep`, the frames are kept for the next call.
    bool frame_showed(std::string_view text, bool keep = false) {
        const bool seen = std::any_of(frames_.begin(), frames_.end(),
                                      [&](const Frame& f) { return f.text.find(text) != std::string::npos; });
        if (!keep) frames_.clear();
        return seen;
    }

    bool ended() const { return ended_; }

    // The end of the latest frame read so far.
    Clock::time_point last_frame_end() const { return last_frame_end_; }

    // What the terminal's clipboard holds, given when the editor asks.
    void set_clipboard(std::string text) { clipboard_ = std::move(text); }

    // Reads and drops output until it has been quiet for `quiet`.
    void settle(std::chrono::milliseconds quiet) {
        while (!ended_ && Clock::now() < last_output_ + quiet) {
            read_for(static_cast<int>(std::max<double>(1, ms_between(Clock::now(), last_output_ + quiet))));
        }
    }

    // The last of the editor's output as it came, escape sequences and all
    // (what it writes once the screen is put back is at its end).
    const std::string& output_tail() const { return output_tail_; }

    // Reads until the editor has ended, for up to `limit`; gives its exit
    // status (128 + the signal that ended it), none while it still runs.
    std::optional<int> wait_exit(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (!ended_) read_for(50);
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                while (!ended_) read_for(50);
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (ended_) ::usleep(50'000);
        }
        return std::nullopt;
    }

    // Ends the editor; gives its peak memory over the session.
    long finish() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        struct rusage usage {};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return usage.ru_maxrss;
    }

  private:
    struct Frame {
        Clock::time_point end;
        bool page_known = true;
        std::string text;
    };

    // Reads the editor's output for up to `timeout_ms`; with `room`, or an
    // answer waiting to go out, also ends when the pseudo-terminal takes
    // input again.
    void read_for(int timeout_ms, bool room = false) {
        pollfd pfd{master_, static_cast<short>(answers_.empty() && !room ? POLLIN : POLLIN | POLLOUT), 0};
        if (::poll(&pfd, 1, timeout_ms) <= 0) return;
        if (pfd.revents & POLLOUT) flush_answers();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EINTR)) ended_ = true;
                return;
            }
            last_output_ = Clock::now();
            output_tail_.append(buffer, static_cast<std::size_t>(n));
            if (output_tail_.size() > kOutputTail) output_tail_.erase(0, output_tail_.size() - kOutputTail);
            scan(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }

    // Looks for the frame's marks and the start-up questions; a mark may
    // be cut between reads, so the tail of the last read is kept.
    void scan(std::string_view bytes) {
        tail_ += bytes;
        std::size_t at = 0;
        for (;;) {
            const std::size_t escape = tail_.find('\x1b', at);
            if (escape == std::string::npos) {
                if (in_frame_) frame_text_ += std::string_view(tail_).substr(at);
                tail_.clear();
                return;
            }
            if (in_frame_) frame_text_ += std::string_view(tail_).substr(at, escape - at);
            const std::string_view rest = std::string_view(tail_).substr(escape);
            if ((rest.size() < 8 && !complete_sequence(rest)) ||
                (rest.size() < kClipboardQuery.size() && kClipboardQuery.starts_with(rest))) {
                tail_.erase(0, escape);
                return;
            }
            at = escape + 1;
            if (rest.starts_with("\x1b[2K")) {
                in_frame_ = true;
            } else if (rest.starts_with("\x1b[?25h") || rest.starts_with("\x1b[?25l")) {
                if (in_frame_) {
                    frames_.push_back(
                        Frame{last_output_, frame_text_.find("Pg \u2026") == std::string::npos, frame_text_});
                    last_frame_end_ = last_output_;
                    in_frame_ = false;
                    frame_text_.clear();
                }
            } else if (rest.starts_with("\x1b[?6n")) {
                send_answer("\x1b[?1;1R");
            } else if (rest.starts_with("\x1b[c")) {
                send_answer("\x1b[?62;22c");
            } else if (rest.starts_with(kClipboardQuery)) {
                // As a terminal answers from its clipboard.
                send_answer("\x1b]52;c;" + base64_encode(clipboard_) + "\x1b\\");
            }
        }
    }

    static bool complete_sequence(std::string_view rest) {
        // A CSI sequence ends with a byte 0x40..0x7E after its parameters.
        if (rest.size() < 2) return false;
        if (rest[1] != '[') return true;
        for (std::size_t i = 2; i < rest.size(); ++i) {
            if (rest[i] >= 0x40 && rest[i] <= 0x7E) return true;
        }
        return false;
    }

    // Answers go out as the editor takes them (a long one fills the
    // terminal's input queue), between reads of its output.
    void send_answer(std::string_view answer) {
        answers_ += answer;
        flush_answers();
    }

    void flush_answers() {
        while (!answers_.empty()) {
            const ssize_t n = ::write(master_, answers_.data(), answers_.size());
            if (n <= 0) return;
            answers_.erase(0, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point start_;
    Clock::time_point last_output_;
    std::string tail_;
    bool in_frame_ = false;
    std::string frame_text_;
    std::vector<Frame> frames_;
    Clock::time_point last_frame_end_;
    bool ended_ = false;
    std::string clipboard_;
    std::string answers_;
    std::string output_tail_;
    static constexpr std::size_t kOutputTail = 1 << 16;
    static constexpr std::string_view kClipboardQuery = "\x1b]52;c;?\x1b\\";
};

}  // namespace vt::bench
