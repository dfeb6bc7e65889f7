#include "document/files/companion_names.hpp"

#include <fmt/format.h>
#include <unistd.h>
#include <chrono>
#include <climits>
#include <cstdint>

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

std::size_t folder_name_limit(const std::filesystem::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

std::string companion_stem(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& path,
                           std::size_t reserved) {
    std::string name = document_name(path);
    const std::size_t limit = folder_name_limit(folder);
    if (name.size() + reserved <= limit) return name;
    // 64-bit FNV-1a of the name's own bytes (before any replacement).
    const std::optional<std::filesystem::path> file = path ? path_file_name(*path) : std::nullopt;
    const std::string& bytes = file ? file->native() : name;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    const std::string tag = fmt::format("~{:016x}", hash);
    const std::size_t room = limit > reserved + tag.size() ? limit - reserved - tag.size() : 0;
    return std::string(utf8_prefix(name, room)) + tag;
}

std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name) {
    const std::string suffix = ".ru51-tmp-" + file_stamp();
    const std::size_t total = folder_name_limit(folder);
    const std::size_t room = total > suffix.size() + 1 ? total - suffix.size() - 1 : 0;
    const std::string visible = utf8_lossy(name.native());
    return "." + std::string(utf8_prefix(visible, room)) + suffix;
}

}  // namespace vt
