#include "export/process/spawn_child.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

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

// The spawn attributes and file actions, destroyed on every way out.
class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Sets one standard stream of the child. For a pipe the child's end is kept
// in child_end (closed in the parent after the start) and the parent's end
// in parent_end. Gives an errno value, 0 on success.
int set_stream(SpawnSetup& setup, ChildStream stream, int target, UniqueFd& child_end, UniqueFd& parent_end) {
    switch (stream) {
        case ChildStream::Inherit: return 0;
        case ChildStream::Null:
            return ::posix_spawn_file_actions_addopen(&setup.actions_, target, "/dev/null",
                                                      target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
        case ChildStream::Pipe: {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
            const bool reads = target == STDIN_FILENO;
            child_end.reset(reads ? ends[0] : ends[1]);
            parent_end.reset(reads ? ends[1] : ends[0]);
            // dup2 onto the standard descriptor clears close-on-exec there
            // only; the original stays close-on-exec.
            return ::posix_spawn_file_actions_adddup2(&setup.actions_, child_end.get(), target);
        }
    }
    return 0;
}

}  // namespace

IoResult<ChildProcess> spawn_child(const ChildCommand& command) {
    const std::vector<std::string> environment = child_environment(command);
    auto program = program_path(command, environment);
    if (!program) return std::unexpected(program.error());

    SpawnSetup setup;
    ChildProcess child;
    UniqueFd child_ends[3];
    const ChildStream streams[3] = {command.stdin_stream, command.stdout_stream, command.stderr_stream};
    UniqueFd* parent_ends[3] = {&child.stdin_pipe, &child.stdout_pipe, &child.stderr_pipe};
    for (int target = 0; target < 3; ++target) {
        const auto index = static_cast<std::size_t>(target);
        if (int error = set_stream(setup, streams[index], target, child_ends[index], *parent_ends[index]))
            return std::unexpected(IoError::from_errno(error));
    }
    if (command.working_directory) {
        if (int error = ::posix_spawn_file_actions_addchdir_np(&setup.actions_, command.working_directory->c_str()))
            return std::unexpected(IoError::from_errno(error));
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t no_mask;
    sigemptyset(&no_mask);
    ::posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attributes_, &no_mask);
    ::posix_spawnattr_setpgroup(&setup.attributes_, 0);
    ::posix_spawnattr_setflags(&setup.attributes_,
                               POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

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

    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, program->c_str(), &setup.actions_, &setup.attributes_, argv.data(), envp.data());
    if (error != 0) return std::unexpected(IoError::from_errno(error));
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
