#include "export/process/spawn_child.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_cap.hpp"
#include "export/process/find_program.hpp"

extern char** environ;

namespace vt {

namespace {

// The environment the child gets: the parent's with the command's changes.
std::vector<std::string> child_environment(const ChildCommand& command) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    for (const auto& [name, value] : command.environment) {
        const std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        if (value) entries.push_back(prefix + *value);
    }
    return entries;
}

std::string_view search_path_of(const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) {
        if (entry.starts_with("PATH=")) return std::string_view(entry).substr(5);
    }
    return kDefaultSearchPath;
}

// The program's path: looked up when it is a bare name, and absolute either
// way, since the child may start in another folder.
IoResult<std::filesystem::path> program_path(const ChildCommand& command, const std::vector<std::string>& environment) {
    if (command.program.empty()) return std::unexpected(IoError::from_errno(ENOENT));
    std::filesystem::path path = command.program;
    if (command.program.find('/') == std::string::npos) {
        auto found = find_program(command.program, search_path_of(environment));
        if (!found) return std::unexpected(found.error());
        path = std::move(*found);
    }
    if (path.is_relative()) {
        std::error_code error;
        path = std::filesystem::absolute(path, error);
        if (error) return std::unexpected(IoError::from_errno(error.value()));
    }
    return path;
}

// One standard stream of the child as it is to be set up after the fork:
// the descriptor to put in place (a pipe's child end), or the null device.
struct StreamSetup {
    int target = -1;
    int from = -1;      // a descriptor to duplicate onto target
    bool null = false;  // open the null device onto target
};

// Makes the pipe of one standard stream. The child's end is kept in
// child_end (closed in the parent after the start) and the parent's end in
// parent_end; both are close-on-exec, and dup2 onto the standard descriptor
// clears that flag there only. Gives an errno value, 0 on success.
int prepare_stream(ChildStream stream, int target, StreamSetup& setup, UniqueFd& child_end, UniqueFd& parent_end) {
    setup.target = target;
    switch (stream) {
        case ChildStream::Inherit: return 0;
        case ChildStream::Null: setup.null = true; return 0;
        case ChildStream::Pipe: {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
            const bool reads = target == STDIN_FILENO;
            child_end.reset(reads ? ends[0] : ends[1]);
            parent_end.reset(reads ? ends[1] : ends[0]);
            setup.from = child_end.get();
            return 0;
        }
    }
    return 0;
}

// In the child between fork and exec: only calls that are safe there. A
// failure writes its errno to the report pipe and ends the child.
[[noreturn]] void become_program(pid_t parent, const StreamSetup (&streams)[3], const char* folder, const char* program,
                                 char* const* argv, char* const* envp, int report) {
    const auto fail = [report] {
        const int error = errno;
        (void)!::write(report, &error, sizeof error);
        ::_exit(127);
    };
    // The child does not outlive the thread that started it: a program
    // killed without a chance to end its children (SIGKILL, a crash)
    // takes them along. Asked before the parent could have gone.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
    // The program runs under its memory group as it would have, not under
    // the cap this process took from it.
    restore_address_space_limit_in_child();
    if (::getppid() != parent) ::_exit(127);
    if (::setpgid(0, 0) != 0) fail();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    if (::sigaction(SIGPIPE, &default_action, nullptr) != 0) fail();
    sigset_t no_mask;
    sigemptyset(&no_mask);
    if (::sigprocmask(SIG_SETMASK, &no_mask, nullptr) != 0) fail();
    for (const StreamSetup& stream : streams) {
        if (stream.null) {
            const int fd = ::open("/dev/null", stream.target == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (fd < 0 || ::dup2(fd, stream.target) < 0) fail();
            if (fd != stream.target) ::close(fd);
        } else if (stream.from >= 0 && ::dup2(stream.from, stream.target) < 0) {
            fail();
        }
    }
    if (folder != nullptr && ::chdir(folder) != 0) fail();
    ::execve(program, argv, envp);
    fail();
    ::_exit(127);
}

}  // namespace

IoResult<ChildProcess> spawn_child(const ChildCommand& command) {
    const std::vector<std::string> environment = child_environment(command);
    auto program = program_path(command, environment);
    if (!program) return std::unexpected(program.error());

    ChildProcess child;
    UniqueFd child_ends[3];
    StreamSetup setups[3];
    const ChildStream streams[3] = {command.stdin_stream, command.stdout_stream, command.stderr_stream};
    UniqueFd* parent_ends[3] = {&child.stdin_pipe, &child.stdout_pipe, &child.stderr_pipe};
    for (int target = 0; target < 3; ++target) {
        const auto index = static_cast<std::size_t>(target);
        if (int error = prepare_stream(streams[index], target, setups[index], child_ends[index], *parent_ends[index]))
            return std::unexpected(IoError::from_errno(error));
    }

    std::vector<std::string> argument_texts;
    argument_texts.reserve(command.arguments.size() + 1);
    argument_texts.push_back(command.program);
    for (const std::string& argument : command.arguments) argument_texts.push_back(argument);
    std::vector<char*> argv;
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_texts = environment;
    std::vector<char*> envp;
    for (std::string& text : environment_texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    const std::string program_text = program->native();
    const std::string folder_text = command.working_directory ? command.working_directory->native() : std::string();

    // The child reports a failure before its exec through this pipe; a
    // successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
    UniqueFd report_read(report[0]);
    UniqueFd report_write(report[1]);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return std::unexpected(IoError::last_os_error());
    if (pid == 0) {
        become_program(parent, setups, command.working_directory ? folder_text.c_str() : nullptr, program_text.c_str(),
                       argv.data(), envp.data(), report_write.get());
    }
    report_write = UniqueFd();
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report_read.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        (void)wait_child(pid);
        return std::unexpected(IoError::from_errno(error));
    }
    child.pid = pid;
    return child;
}

void kill_child_group(pid_t pid) {
    if (pid > 0) (void)::kill(-pid, SIGKILL);
}

IoResult<ExitStatus> wait_child(pid_t pid) {
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) return ExitStatus{status};
        if (errno != EINTR) return std::unexpected(IoError::last_os_error());
    }
}

IoResult<std::optional<ExitStatus>> try_wait_child(pid_t pid) {
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return std::optional<ExitStatus>(ExitStatus{status});
        if (ended == 0) return std::optional<ExitStatus>();
        if (errno != EINTR) return std::unexpected(IoError::last_os_error());
    }
}

}  // namespace vt
