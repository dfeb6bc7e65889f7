// Small helpers for the crash-safe file tests: folder listings, text files
// and a scoped change of the working folder.
#pragma once

#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace vt::test {

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void write_text(const std::string& path, const std::string& text) {
    write_file(path, Bytes(text.begin(), text.end()));
}

inline std::string read_text(const std::string& path) {
    Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

inline ByteView view_of(const std::string& text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// True when text is prefix, a stamp of this process ("{digits}-{pid}") and
// suffix.
inline bool is_stamped(const std::string& text, const std::string& prefix, const std::string& suffix) {
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) {
        return false;
    }
    std::string stamp = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    std::string pid = "-" + std::to_string(::getpid());
    if (!stamp.ends_with(pid)) return false;
    std::string nanos = stamp.substr(0, stamp.size() - pid.size());
    return nanos.size() >= 10 && std::all_of(nanos.begin(), nanos.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when text is prefix and a temporary file's writer stamp of this
// process ("{digits}-{pid}-{digits}").
inline bool is_writer_stamped(const std::string& text, const std::string& prefix) {
    const std::size_t last = text.rfind('-');
    if (last == std::string::npos || last + 1 == text.size()) return false;
    const std::string start = text.substr(last + 1);
    return std::all_of(start.begin(), start.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           is_stamped(text.substr(0, last), prefix, "");
}

class ScopedWorkingFolder {
  public:
    explicit ScopedWorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

}  // namespace vt::test
