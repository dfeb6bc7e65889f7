/*
 * Gives tests their files, temporary folders, environment changes and child processes. The core is
 * run_program: it forks, sets up the child's descriptors, limits and folder, executes the program,
 * and gathers its output through two pipes until both end, then reaps it. Its short form only
 * fills a RunOptions and calls the full one. The environment helpers come in two kinds:
 * ScopedEnvironment changes this process and undoes that later, while environment_with builds a
 * changed copy for a child.
 */
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_paths.hpp"

extern char** environ;

namespace vt::test {

std::string data_path(const std::string& relative) { return std::string(VT_TEST_DATA_DIR) + "/" + relative; }

std::vector<std::filesystem::path> files_below(const std::string& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With the error code passed in, a missing folder gives an end iterator instead of an
    // exception, so the list stays empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) found.push_back(entry.path());
    }
    return found;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed EXPECT does not return, so the caller gets empty bytes and goes on.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in a null
    // byte.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    if (!made) std::abort();
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The wait is what frees the id: until then the ended child is a zombie and its id still counts as
// in use.
int ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string shell_quote(const std::string& text) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so the text is closed, an escaped quote
    // added and the text reopened: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void require_programs(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (const auto& name : names) {
        bool found = false;
        // The bound includes dirs.size() so that an empty last entry is tried too: for "/bin:" the
        // second round starts at 5, takes an empty folder and tests the bare name, which means the
        // current folder.
        for (std::size_t start = 0; !found && start <= dirs.size();) {
            const auto end = std::min(dirs.find(':', start), dirs.size());
            const auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
            found = ::access(candidate.c_str(), X_OK) == 0;
            start = end + 1;
        }
        if (!found) ADD_FAILURE() << name << " is not installed (scripts/install-deps installs it)";
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

// Must run before the change. Only the first value seen is kept: a variable going from 1 to 2 to 3
// is put back to 1. No value means it was not set, so the destructor removes it.
void ScopedEnvironment::remember(const std::string& name) {
    for (const auto& entry : saved_) {
        if (entry.first == name) return;
    }
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const auto& entry : changes) {
        auto eq = entry.find('=');
        std::string name = entry.substr(0, eq);
        // The "=" in the prefix keeps a change of PATH from also erasing PATH_X. An entry without
        // "=" is all name, so it erases and adds nothing.
        std::erase_if(environment, [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
        if (eq != std::string::npos) environment.push_back(entry);
    }
    return environment;
}

RunResult run_program(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& working_directory) {
    RunOptions options;
    options.env = env;
    options.working_directory = working_directory;
    // Zero means no time limit here, unlike the default of RunOptions.
    options.timeout_seconds = 0;
    return run_program(args, options);
}

RunResult run_program(const std::vector<std::string>& args, const RunOptions& options) {
    int out_pipe[2], err_pipe[2];
    // The copies dup2 makes on 1 and 2 survive exec; the originals close there, so the program
    // holds no stray write end that would keep a pipe open.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return {};

    std::vector<std::string> environment = environment_with(options.env);

    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out_pipe[1], 1);
        switch (options.error_stream) {
            case ErrorStream::Captured: dup2(err_pipe[1], 2); break;
            // The pipe's write end still closes at exec, so the parent reads an empty err.
            case ErrorStream::Closed: close(2); break;
            case ErrorStream::Full: {
                int full = open("/dev/full", O_WRONLY);
                if (full < 0 || dup2(full, 2) < 0) _exit(127);
                break;
            }
        }
        if (options.file_size_limit != 0) {
            const rlimit limit{options.file_size_limit, options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        // An ignored signal stays ignored across exec.
        signal(SIGXFSZ, options.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        std::string program = options.program.empty() ? std::string(VT_PROGRAM_PATH) : options.program;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        // The lookup uses the PATH of this process, not one set in options.env, which only reaches
        // the program started.
        execvpe(program.c_str(), argv.data(), envp.data());
        // _exit leaves out the exit handlers and buffered output copied from the test process.
        _exit(127);
    }
    // While the parent held a write end, its own reads would never see the end of the pipe.
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    // Both pipes are watched together: reading one to its end first could block a child that has
    // filled the other.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_count = 2;
    char buf[8192];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    bool killed = false;
    while (open_count > 0) {
        int wait_ms = -1;
        if (options.timeout_seconds > 0 && !killed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(pid, SIGKILL);
                killed = true;
            } else {
                wait_ms = static_cast<int>(left.count());
            }
        }
        const int ready = poll(fds, 2, wait_ms);
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read as well: bytes left in the pipe come first, and only then does
            // read give 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe keeps its index and its
                // output string.
                fds[i].fd = -1;
                --open_count;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that exits with 3 gives 3; one ended by a signal, or past the time limit, gives -1.
    result.exit_status = WIFEXITED(status) && !killed ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace vt::test
