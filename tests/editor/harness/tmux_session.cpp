/*
 * Drives the program in a detached tmux session through shell commands, one tmux client run per
 * action. The constructor starts the server and wraps the program in a shell line that leaves its
 * error output and exit status as files in a temporary folder. Input goes in through send-keys,
 * and the screen comes back as captured text that the waiting methods poll until a deadline. The
 * socket name ties each call to this session's server, which the destructor stops.
 */
#include "editor/harness/tmux_session.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fmt/format.h>

#include "editor/harness/pty_session.hpp"
#include "editor/harness/start_status.hpp"
#include "support/test_support.hpp"

namespace vt::test {

namespace {

// A missing file reads as an empty string, which wait_exit relies on while the program still runs.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TmuxSession::TmuxSession(TmuxOptions options) : options_(std::move(options)) {
    static int counter = 0;
    // The process id separates test processes running side by side, the counter the sessions
    // within one.
    socket_ = fmt::format("vt-editor-test-{}-{}", ::getpid(), ++counter);
    char folder[] = "/tmp/vt-tmux-XXXXXX";
    folder_ = ::mkdtemp(folder);
    // Each word is quoted for the shell inside tmux, and the finished line once more for the shell
    // that popen starts. The -u options must precede the NAME=value words, as env takes the first
    // other word for the program.
    std::string command = "cd " +
                          shell_quote(options_.working_directory.empty() ? folder_ : options_.working_directory) +
                          " && env -u TMUX -u TMUX_PANE -u RU51_TMUX_PASSTHROUGH";
    for (const auto& entry : options_.env) command += " " + shell_quote(entry);
    command += " " + shell_quote(program_path());
    for (const auto& arg : options_.args) command += " " + shell_quote(arg);
    // The status is written after the program has ended, so once wait_exit succeeds the stderr
    // file holds all the program itself wrote.
    command += " 2>" + shell_quote(folder_ + "/stderr") + "; echo $? > " + shell_quote(folder_ + "/status");
    tmux(fmt::format("new-session -d -x {} -y {} {}", options_.columns, options_.rows, shell_quote(command)));
}

TmuxSession::~TmuxSession() {
    // The server goes first, since the program's files lie in the folder. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    tmux("kill-server");
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

// Arguments reach the shell as they are, so callers quote what needs it. Error messages from tmux
// come back mixed into the output, and a failed popen gives an empty string.
std::string TmuxSession::tmux(const std::string& arguments) const {
    // The server runs with a UTF-8 locale of its own, clear of an enclosing
    // tmux.
    const std::string command = "env -u TMUX -u TMUX_PANE LC_ALL=C.UTF-8 tmux -L " + shell_quote(socket_) +
                                " -f /dev/null " + arguments + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        tmux("send-keys -t 0 " + shell_quote(key));
        // Sets the keys apart in time; an Esc read together with the next key could pass for an
        // Alt combination.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TmuxSession::send_text(const std::string& text) {
    // With -l the text "F7" types two characters instead of pressing a key.
    tmux("send-keys -t 0 -l " + shell_quote(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TmuxSession::send_bytes(std::string_view bytes) {
    std::string hex;
    // The cast keeps bytes from 0x80 up from formatting as negative numbers. ESC [ becomes " 1b
    // 5b".
    for (char b : bytes) hex += fmt::format(" {:02x}", static_cast<unsigned char>(b));
    tmux("send-keys -t 0 -H" + hex);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TmuxSession::resize(int columns, int rows) { tmux(fmt::format("resize-window -t 0 -x {} -y {}", columns, rows)); }

std::vector<std::string> TmuxSession::capture() const {
    const std::string text = tmux("capture-pane -p -t 0");
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // The newline ends a row rather than starting another: "a\n\nb\n" gives "a", "" and "b".
        rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& row : capture()) {
            // The text must lie within one row; a phrase that wraps is not found.
            if (row.find(text) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool TmuxSession::wait_for_start(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& row : capture()) {
            if (is_start_status(row)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int TmuxSession::wait_exit(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string status = read_all(folder_ + "/status");
        // Empty also covers a file the shell has created but not yet filled. stoi stops at the
        // newline that echo adds.
        if (!status.empty()) return std::stoi(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string TmuxSession::standard_error() const { return read_all(folder_ + "/stderr"); }

}  // namespace vt::test
