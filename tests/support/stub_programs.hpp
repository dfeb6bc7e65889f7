// Stand-ins for external programs: small shell scripts in a private folder
// put first on PATH, and scoped changes of environment variables.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.hpp"

namespace vt::test {

// Sets (or with none removes) an environment variable while the value
// lives, then restores it.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// A folder of stub programs. put_first_on_path() makes it the first PATH
// entry while the returned value lives; only_on_path() makes it the only
// one (so that the real programs cannot be found).
class StubPrograms {
  public:
    // Writes an executable "#!/bin/sh" script with this body.
    void add(const std::string& name, const std::string& body) const {
        const std::string path = dir_.file(name);
        const std::string text = "#!/bin/sh\n" + body + "\n";
        write_file(path, Bytes(text.begin(), text.end()));
        ::chmod(path.c_str(), 0755);
    }
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    ScopedEnv put_first_on_path() const {
        const char* old = std::getenv("PATH");
        return ScopedEnv("PATH", dir_.path() + ":" + (old ? old : "/usr/bin:/bin"));
    }
    // The PATH value with the stubs first, for a child's environment.
    std::string path_value() const {
        const char* old = std::getenv("PATH");
        return dir_.path() + ":" + (old ? old : "/usr/bin:/bin");
    }

  private:
    TempDir dir_;
};

// True when this process has no child left to reap (none running, none
// ended and not yet waited for).
inline bool no_children_left() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

}  // namespace vt::test
