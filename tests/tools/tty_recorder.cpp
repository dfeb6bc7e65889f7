// Runs inside a real terminal for the terminal tests: puts the terminal into
// raw mode, writes the bytes of a file to it (the queries), and records every
// byte the terminal sends back until told to stop.
//
//   tty_recorder SEND_FILE RECORD_FILE READY_FILE STOP_FILE [RESTORE_FILE]
//
// READY_FILE is created once the terminal has been quiet for half a second
// after the queries (the replies are in), so that the caller can start
// pressing keys; the caller creates STOP_FILE when it is done, and after a
// last half second of reading the recorder writes RESTORE_FILE's bytes (if
// any), restores the terminal and exits. It gives up after 60 seconds.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string read_whole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s SEND_FILE RECORD_FILE READY_FILE STOP_FILE [RESTORE_FILE]\n", argv[0]);
        return 2;
    }
    const std::string queries = read_whole(argv[1]);
    const int record = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (record < 0) return 1;

    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
    termios raw = saved;
    ::cfmakeraw(&raw);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;
    if (!write_all(STDOUT_FILENO, queries)) return 1;

    const auto started = Clock::now();
    auto last_input = started;
    bool ready = false;
    std::optional<Clock::time_point> stop_at;
    while (Clock::now() - started < 60s) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break;
            if (!write_all(record, std::string(buffer, static_cast<std::size_t>(n)))) return 1;
            last_input = Clock::now();
        }
        const auto now = Clock::now();
        if (!ready && now - last_input >= 500ms) {
            ready = true;
            ::close(::open(argv[3], O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        if (ready && !stop_at && exists(argv[4])) stop_at = now + 500ms;
        if (stop_at && now >= *stop_at) break;
    }
    if (argc == 6) write_all(STDOUT_FILENO, read_whole(argv[5]));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    ::close(record);
    return 0;
}
