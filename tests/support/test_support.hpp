// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vt::test {

// Path of a file under tests/data.
std::string data_path(const std::string& relative);

// Whole file as bytes; fails the current test when it cannot be read.
Bytes read_file(const std::string& path);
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

// The result of running the program as a child process.
struct RunResult {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the built velloc-tessaron with these arguments (raw bytes), standard
// input on the null device, extra environment entries "NAME=value" added
// (and NAME alone removes a variable).
RunResult run_program(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::string& working_directory = "");

}  // namespace vt::test
