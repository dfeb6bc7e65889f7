// Whole runs of a program in a fresh process, for benchmarks of what a user
// waits for.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_options.hpp"

namespace vt::bench {

struct ChildUsage {
    long peak_kib = 0;   // peak resident memory
    double cpu_ms = 0;   // user and system time
    double wall_ms = 0;  // from the start to the end of the wait
};

// Where the child's standard error goes.
enum class ChildErrors : bool { Shown, Dropped };

// The arguments as exec takes them, ended by a null; they point into
// `arguments`, which must outlive them.
inline std::vector<char*> exec_argv(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs the command (a path, or a name looked up in PATH) with its output
// dropped and waits for it; a failure ends the benchmark.
inline ChildUsage run_child(const std::vector<std::string>& arguments, ChildErrors errors = ChildErrors::Shown) {
    std::vector<char*> argv = exec_argv(arguments);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (errors == ChildErrors::Dropped) ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child %s failed with status %d\n", arguments[0].c_str(), status);
        std::exit(1);
    }
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ChildUsage{usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime), wall_ms};
}

// A run in `folder` under an address-space limit (none when 0): standard
// input and output empty, standard error kept in the folder's
// "stderr.txt", whatever the exit status. `in_child` runs in the child
// before the program starts (entering a memory group).
struct LimitedRun {
    int status = -1;  // the exit status, or 128 and the signal
    double wall_s = 0;
    long peak_kib = 0;
    std::string last_line;  // of standard error
};

inline LimitedRun run_limited(const std::vector<std::string>& arguments, std::uint64_t limit,
                              const std::filesystem::path& folder, const std::function<void()>& in_child = {}) {
    const std::filesystem::path errors = folder / "stderr.txt";
    std::vector<char*> argv = exec_argv(arguments);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (limit > 0) {
            const struct rlimit cap {limit, limit};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        if (in_child) in_child();
        const int null = ::open("/dev/null", O_RDWR);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    LimitedRun outcome;
    outcome.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.peak_kib = usage.ru_maxrss;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) outcome.last_line = line;
    return outcome;
}

// The medians of a command's figures over whole runs of it.
struct MedianUsage {
    double wall_s = 0;
    double cpu_s = 0;
    double peak_kib = 0;
};

// Runs the command `runs` times, `before` ahead of each (to clear an output
// the command must not find).
template <class Before>
MedianUsage median_usage(const std::vector<std::string>& arguments, int runs, ChildErrors errors, Before&& before) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> peak;
    for (int i = 0; i < runs; ++i) {
        before();
        const ChildUsage run = run_child(arguments, errors);
        wall.push_back(run.wall_ms / 1e3);
        cpu.push_back(run.cpu_ms / 1e3);
        peak.push_back(static_cast<double>(run.peak_kib));
    }
    return MedianUsage{median(wall), median(cpu), median(peak)};
}

}  // namespace vt::bench
