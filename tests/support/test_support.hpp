// Helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"

namespace vt::test {

// The bytes of a text.
inline Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The parts one after the other.
inline Bytes concat(std::initializer_list<ByteView> parts) {
    Bytes out;
    for (ByteView p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Path of a file under tests/data.
std::string data_path(const std::string& relative);

// Whole file as bytes; fails the current test when it cannot be read.
Bytes read_file(const std::string& path);

// The regular files in a folder and the folders below it (none when it
// cannot be read).
std::vector<std::filesystem::path> files_below(const std::string& folder);
void write_file(const std::string& path, const Bytes& bytes);

// A fresh empty folder under the system temporary folder, removed with its
// contents when the value goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Environment variables changed for one test and put back as they were
// when the value goes away.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A process id that no process has any more: a child that has ended and
// been reaped (what a killed writer's id looks like to the next one).
int ended_process();

// The text in single quotes for a shell command line.
std::string shell_quote(const std::string& text);

// Fails the current test for each program not found on PATH: a test never
// skips because a program is missing.
void require_programs(const std::vector<std::string>& names);

// The result of running the program as a child process.
struct RunResult {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// This process's environment as "NAME=value" entries with the changes
// applied in order: "NAME=value" sets, "NAME" alone removes.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

// Runs the built velloc-tessaron with these arguments (raw bytes), standard
// input on the null device, extra environment entries "NAME=value" added
// (and NAME alone removes a variable).
RunResult run_program(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::string& working_directory = "");

// Where the child's standard error goes.
enum class ErrorStream {
    Captured,  // a pipe read into RunResult::err
    Closed,    // descriptor 2 closed
    Full,      // the full device: every write fails with "no space"
};

struct RunOptions {
    std::vector<std::string> env;
    std::string working_directory;
    ErrorStream error_stream = ErrorStream::Captured;
    // A file size limit for the child (0: none); with the signal it raises
    // ignored a write past it fails, else the child is killed by it.
    unsigned long file_size_limit = 0;
    bool ignore_file_size_signal = true;
    // The child is killed after this long, so that a hang fails the test
    // instead of blocking it (exit_status is then -1).
    int timeout_seconds = 300;
    // The program to run, found on PATH; empty: the built velloc-tessaron.
    std::string program;
};

RunResult run_program(const std::vector<std::string>& args, const RunOptions& options);

}  // namespace vt::test
