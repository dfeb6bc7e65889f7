/*
 * Leaves a sign that a save is writing over a document, and finds or clears such signs once their
 * writer has ended. The SaveNotice constructor tries a file beside the document first and an
 * attribute on it second, and notes in path_, marked_ or missing_ how that went; the destructor
 * takes back whichever was left, unless keep() has cleared both. The finding and removing
 * functions handle both forms, the files through each_ended_notice and the attribute through
 * read_mark, and tell writers apart by the stamp that both carry.
 */
#include "document/files/save_notice.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "base/local_time.hpp"
#include "base/io_error.hpp"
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

// The maker and the finders of notices both take the name's beginning from here, so they agree on
// the stem. The room set aside is 1 for the dot, 14 for the infix and 51 for the stamp, 66 bytes
// in all.
std::string notice_prefix(const std::filesystem::path& document) {
    const std::filesystem::path folder = companion_folder(document);
    return "." + companion_stem(folder, document, 1 + kNoticeInfix.size() + kStampRoom) + std::string(kNoticeInfix);
}

std::string user_name(uid_t user) {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result for an id that has no entry, so both are tested. The
    // name points into the local buffer and is copied out by the return; an id without a name
    // becomes, for example, "user 1000".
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
    // Visited only after the listing is closed, because some visitors unlink the entries they are
    // given.
    for (const std::string& name : names) visit(folder / name);
}

// The writer's process in a writer stamp ("{pid}-{start}" of
// "{nanoseconds}-{pid}-{start}").
std::string_view writer_process(std::string_view stamp) {
    // "5-42-7" gives "42-7": without the leading time, stamps that one process made at different
    // moments compare equal. A stamp without a dash gives an empty view, which remove_notices_of
    // treats as no writer.
    const std::size_t dash = stamp.find('-');
    return dash == std::string_view::npos ? std::string_view() : stamp.substr(dash + 1);
}

// What the document's mark says.
struct Mark {
    uid_t user = 0;
    std::string stamp;
    timespec when{};
};

// The longest mark the program writes, with room to spare.
constexpr std::size_t kMarkLimit = 160;

std::optional<Mark> read_mark(const std::filesystem::path& document) {
    char value[kMarkLimit + 1] = {};
    // A value longer than kMarkLimit makes getxattr fail, so an oversized mark counts as none,
    // like a missing or empty one.
    const ssize_t size = ::getxattr(document.c_str(), kWritingMark, value, kMarkLimit);
    if (size <= 0) return std::nullopt;
    std::istringstream fields(std::string(value, static_cast<std::size_t>(size)));
    Mark mark;
    long long seconds = 0;
    long nanoseconds = 0;
    // "1000 5-42-7 1700000000 250" reads as user 1000, stamp "5-42-7" and a time 250 nanoseconds
    // past that second. The range test keeps `when` a valid timespec.
    if (!(fields >> mark.user >> mark.stamp >> seconds >> nanoseconds) || nanoseconds < 0 ||
        nanoseconds >= 1'000'000'000) {
        return std::nullopt;
    }
    mark.when.tv_sec = static_cast<time_t>(seconds);
    mark.when.tv_nsec = nanoseconds;
    return mark;
}

// Whether the writer of a stamp has ended.
bool stamp_writer_ended(std::string_view stamp) {
    // temporary_writer_ended takes a file name and its prefix, so the bare stamp is dressed as a
    // name whose prefix is "-".
    return temporary_writer_ended(fmt::format("-{}", stamp), "-");
}

}  // namespace

SaveNotice::SaveNotice(const std::filesystem::path& document, const struct stat& document_status,
                       std::string_view stamp) {
    const std::filesystem::path folder = companion_folder(document);
    // Leaves all three members empty: missing() then reports nothing and the destructor has
    // nothing to remove.
    if (!others_may_write(folder) && document_status.st_uid == ::geteuid()) return;
    // One reading of the clock serves both forms, so the file's text and the attribute would give
    // the same time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::filesystem::path path = folder / (notice_prefix(document) + std::string(stamp));
    // O_EXCL fails on a name that already exists, even a symbolic link, so nothing another user
    // put there is written to. Mode 0600 holds until the text is complete.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (fd.valid()) {
        const std::string text = fmt::format("{} {}\n", user_name(::geteuid()), local_time_text(now));
        // The document's readers read it: its group, its read bits.
        (void)::fchown(fd.get(), static_cast<uid_t>(-1), document_status.st_gid);
        // The steps run in order and stop at the first failure: the text, the mode, the file's
        // sync, its close, then the folder's sync, without which the new name might not survive a
        // crash. A document of mode 0640 gives a notice of 0440. After a failure the file is
        // unlinked and the attribute is tried instead.
        const bool made =
            write_all(fd.get(), ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                .has_value() &&
            ::fchmod(fd.get(), (document_status.st_mode & 0444) | S_IRUSR) == 0 && ::fsync(fd.get()) == 0 &&
            fd.close().has_value() && sync_folder(folder, FileStep::SyncFolder).has_value();
        if (made) {
            path_ = path;
            return;
        }
        ::unlink(path.c_str());
    }
    const std::string beside = IoError::last_os_error().message;
    // Where the folder takes no file from this user, the document itself
    // carries it (synced with it).
    const std::string mark = fmt::format("{} {} {} {}", ::geteuid(), stamp, static_cast<long long>(now.tv_sec),
                                         static_cast<long>(now.tv_nsec));
    // Flags of 0 create the attribute or replace it, so the document carries one mark at a time,
    // the latest writer's.
    if (::setxattr(document.c_str(), kWritingMark, mark.data(), mark.size(), 0) == 0) {
        marked_ = document;
        return;
    }
    missing_ = fmt::format("beside it: {}; on it: {}", beside, IoError::last_os_error().message);
}

SaveNotice::~SaveNotice() {
    if (path_) ::unlink(path_->c_str());
    if (marked_) (void)::removexattr(marked_->c_str(), kWritingMark);
}

std::vector<OthersInterruptedSave> find_others_interrupted_saves(const std::filesystem::path& document) {
    std::vector<OthersInterruptedSave> found;
    const std::filesystem::path target = followed_path(document);
    const auto identity = identity_of(target);
    // Without an identity for the target there is nothing to date the notices against, and none
    // are reported.
    if (!identity) return found;
    each_ended_notice(target, [&](const std::filesystem::path& path) {
        // O_NONBLOCK keeps a pipe planted under a notice's name from blocking the open, and
        // O_NOFOLLOW refuses a symbolic link. The fstat that follows describes the file opened,
        // even if its name is replaced meanwhile.
        const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status;
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
        if (status.st_uid == ::geteuid()) return;
        const std::int64_t made = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        // A file born at 2000 skips a notice dated 1500 and reports one dated 2500. Where the
        // birth time is unknown, no notice is skipped for its age.
        if (identity->born && made < *identity->born) return;
        // Who and when come from the notice's owner and modification time; its text is not read.
        found.push_back({path, user_name(status.st_uid), status.st_mtim});
    });
    if (const auto mark = read_mark(target); mark && mark->user != ::geteuid() && stamp_writer_ended(mark->stamp)) {
        // Here `notice` is the document's own path, so a caller must not delete what it names.
        found.push_back({target, user_name(mark->user), mark->when});
    }
    return found;
}

std::string interrupted_by_other_text(const OthersInterruptedSave& save) {
    return fmt::format(fmt::runtime(kInterruptedByOtherText), save.user, local_time_text(save.when));
}

void remove_ended_notices(const std::filesystem::path& document) {
    const std::filesystem::path target = followed_path(document);
    each_ended_notice(target, [](const std::filesystem::path& path) {
        struct stat status;
        // The owner is not compared, unlike in remove_notices_of: other users' ended notices go
        // too where the folder permits it, and a refused unlink is ignored.
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
    });
    if (const auto mark = read_mark(target); mark && stamp_writer_ended(mark->stamp)) {
        (void)::removexattr(target.c_str(), kWritingMark);
    }
}

void remove_notices_of(const std::filesystem::path& document, std::string_view stamp) {
    const std::filesystem::path target = followed_path(document);
    const std::string_view writer = writer_process(stamp);
    // An empty writer would otherwise equal that of any notice whose stamp has no dash.
    if (writer.empty()) return;
    const std::string prefix = notice_prefix(target);
    each_ended_notice(target, [&](const std::filesystem::path& path) {
        struct stat status;
        const std::string name = path.filename().native();
        // The substr stays in range because each_ended_notice passes on only names that start with
        // this same prefix. For the stamp "5-42-7", a notice ending in "9-42-7" matches too, both
        // being of "42-7".
        if (writer_process(std::string_view(name).substr(prefix.size())) == writer && ::lstat(path.c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
            ::unlink(path.c_str());
        }
    });
    // The process alone decides here: neither the mark's user nor whether its writer has ended is
    // tested.
    if (const auto mark = read_mark(target); mark && writer_process(mark->stamp) == writer) {
        (void)::removexattr(target.c_str(), kWritingMark);
    }
}

}  // namespace vt
