#include "document/files/save_notice.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "base/local_time.hpp"
#include "base/unique_fd.hpp"
#include "base/write_fd.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/file_identity.hpp"
#include "document/files/folder_sync.hpp"
#include "document/files/shared_folder.hpp"

namespace vt {

namespace {

constexpr std::string_view kNoticeInfix = ".ru51-writing-";
// The longest writer stamp, as temporary files have it.
constexpr std::size_t kStampRoom = 19 + 1 + 10 + 1 + 20;

std::string notice_prefix(const std::filesystem::path& document) {
    const std::filesystem::path folder = companion_folder(document);
    return "." + companion_stem(folder, document, 1 + kNoticeInfix.size() + kStampRoom) + std::string(kNoticeInfix);
}

std::string user_name(uid_t user) {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0') {
        return found->pw_name;
    }
    return fmt::format("user {}", user);
}

// The names in the document's folder that are notices of ended writers.
template <typename Visit>
void each_ended_notice(const std::filesystem::path& document, Visit visit) {
    const std::filesystem::path folder = companion_folder(document);
    const std::string prefix = notice_prefix(document);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(prefix) && temporary_writer_ended(name, prefix)) names.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) visit(folder / name);
}

}  // namespace

SaveNotice::SaveNotice(const std::filesystem::path& document, const struct stat& document_status) {
    const std::filesystem::path folder = companion_folder(document);
    if (!others_may_write(folder)) return;
    const std::filesystem::path path = folder / (notice_prefix(document) + writer_stamp());
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!fd.valid()) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::string text = fmt::format("{} {}\n", user_name(::geteuid()), local_time_text(now));
    // The document's readers read it: its group, its read bits.
    (void)::fchown(fd.get(), static_cast<uid_t>(-1), document_status.st_gid);
    const bool made =
        write_all(fd.get(), ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).has_value() &&
        ::fchmod(fd.get(), (document_status.st_mode & 0444) | S_IRUSR) == 0 && ::fsync(fd.get()) == 0 &&
        fd.close().has_value() && sync_folder(folder, FileStep::SyncFolder).has_value();
    if (!made) {
        ::unlink(path.c_str());
        return;
    }
    path_ = path;
}

SaveNotice::~SaveNotice() {
    if (path_) ::unlink(path_->c_str());
}

std::vector<OthersInterruptedSave> find_others_interrupted_saves(const std::filesystem::path& document) {
    std::vector<OthersInterruptedSave> found;
    const std::filesystem::path target = followed_path(document);
    const auto identity = identity_of(target);
    if (!identity) return found;
    each_ended_notice(target, [&](const std::filesystem::path& path) {
        const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status;
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
        if (status.st_uid == ::geteuid()) return;
        const std::int64_t made = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        if (identity->born && made < *identity->born) return;
        found.push_back({path, user_name(status.st_uid), status.st_mtim});
    });
    return found;
}

std::string interrupted_by_other_text(const OthersInterruptedSave& save) {
    return fmt::format(fmt::runtime(kInterruptedByOtherText), save.user, local_time_text(save.when));
}

void remove_ended_notices(const std::filesystem::path& document) {
    each_ended_notice(followed_path(document), [](const std::filesystem::path& path) {
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
    });
}

}  // namespace vt
