#include "document/files/companion_names.hpp"

#include <fmt/format.h>
#include <unistd.h>
#include <chrono>
#include <climits>

#include "base/utf8.hpp"

namespace vt {

std::optional<std::filesystem::path> path_file_name(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.empty() || text.back() == '/') return std::nullopt;
    std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::filesystem::path companion_folder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) return ".";
    return folder;
}

std::string document_name(const std::optional<std::filesystem::path>& path) {
    if (!path) return kUntitledName;
    auto name = path_file_name(*path);
    if (!name) return kUntitledName;
    return utf8_lossy(name->native());
}

std::string file_stamp() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    if (nanos < 0) nanos = 0;
    return fmt::format("{}-{}", nanos, static_cast<long>(::getpid()));
}

std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name) {
    const std::string suffix = ".ru51-tmp-" + file_stamp();
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    const auto total = static_cast<std::size_t>(limit);
    const std::size_t room = total > suffix.size() + 1 ? total - suffix.size() - 1 : 0;
    const std::string visible = utf8_lossy(name.native());
    return "." + std::string(utf8_prefix(visible, room)) + suffix;
}

}  // namespace vt
