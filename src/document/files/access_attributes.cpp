#include "document/files/access_attributes.hpp"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/files/file_step_hook.hpp"
#include "document/files/save_notice.hpp"

namespace vt {

namespace {

constexpr std::string_view kAccessList = "system.posix_acl_access";
constexpr std::string_view kSystemPrefix = "system.";
constexpr std::string_view kUserPrefix = "user.";
// The system's limit on a list of names and on one value.
constexpr std::size_t kAttributeLimit = 65536;
// A list or value that keeps growing between the two calls is given up.
constexpr int kTries = 4;

// Reads a list or value whose size the first call gives and whose bytes the
// second fills; none on failure (errno tells why), an empty text where the
// file system keeps no attributes.
template <typename Call>
std::optional<std::string> read_attribute_bytes(Call call) {
    for (int tries = 0; tries < kTries; ++tries) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::string();
            return std::nullopt;
        }
        if (static_cast<std::size_t>(size) > kAttributeLimit) {
            errno = E2BIG;
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }
    errno = ERANGE;
    return std::nullopt;
}

}  // namespace

bool copy_access_attributes(const std::filesystem::path& from, int to) {
    const auto list =
        read_attribute_bytes([&](char* buffer, std::size_t size) { return ::listxattr(from.c_str(), buffer, size); });
    if (!list) return false;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list->size();) {
        const std::size_t end = std::min(list->find('\0', at), list->size());
        const std::string name = list->substr(at, end - at);
        at = end + 1;
        // The mark of a write in place under way belongs to that file alone.
        if (name == kWritingMark) continue;
        if (name == kAccessList || name.starts_with(kUserPrefix)) {
            names.push_back(name);
        } else if (name.starts_with(kSystemPrefix)) {
            return false;
        }
    }
    bool has_list = false;
    if (!names.empty() && injected_file_errno(FileStep::CopyAttributes, from) != 0) return false;
    for (const std::string& name : names) {
        const auto value = read_attribute_bytes(
            [&](char* buffer, std::size_t size) { return ::getxattr(from.c_str(), name.c_str(), buffer, size); });
        // Removed meanwhile: nothing to carry over.
        if (!value && errno == ENODATA) continue;
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
        has_list = has_list || name == kAccessList;
    }
    // A list the new file inherited from its folder would grant what the
    // old one did not.
    if (!has_list && ::fremovexattr(to, std::string(kAccessList).c_str()) != 0 && errno != ENODATA &&
        errno != ENOTSUP) {
        return false;
    }
    return true;
}

}  // namespace vt
