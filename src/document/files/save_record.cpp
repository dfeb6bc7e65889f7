#include "document/files/save_record.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "base/regular_file.hpp"
#include "base/unique_fd.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/own_file.hpp"
#include "document/files/recovery_place.hpp"
#include "document/files/save_leftovers.hpp"

namespace vt {

namespace {

constexpr std::string_view kRecordInfix = ".ru51-saving-";
// The longest writer stamp: 19 digits of nanoseconds, a process id of up to
// 10 digits and a start of up to 20, with their two dashes.
constexpr std::size_t kStampRoom = 19 + 1 + 10 + 1 + 20;
// The first line of a record; the document's path and the backup's follow,
// each ended by a zero byte.
constexpr std::string_view kRecordMagic = "ru51 save in progress 1\n";
constexpr std::size_t kRecordLimit = kRecordMagic.size() + 2 * (PATH_MAX + 1);

std::filesystem::path absolute_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? path : whole.lexically_normal();
}

// The file a symbolic link finally names; any other path as it is.
std::filesystem::path resolved(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return path;
    std::filesystem::path result(target);
    std::free(target);
    return result;
}

std::optional<InterruptedSave> parse_record(const Bytes& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with(kRecordMagic)) return std::nullopt;
    std::string_view rest = text.substr(kRecordMagic.size());
    const std::size_t first = rest.find('\0');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const std::size_t second = rest.find('\0', first + 1);
    if (second == std::string_view::npos || second == first + 1 || second + 1 != rest.size()) return std::nullopt;
    InterruptedSave save;
    save.document = std::string(rest.substr(0, first));
    save.backup = std::string(rest.substr(first + 1, second - first - 1));
    return save;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the two open files hold the same bytes.
bool same_bytes(int a, int b) {
    struct stat sa;
    struct stat sb;
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    Bytes left(kPiece);
    Bytes right(kPiece);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t got = ::pread(a, left.data(), kPiece, at);
        if (got <= 0) return false;
        const auto count = static_cast<std::size_t>(got);
        std::size_t have = 0;
        while (have < count) {
            const ssize_t more = ::pread(b, right.data() + have, count - have, at + static_cast<off_t>(have));
            if (more <= 0) return false;
            have += static_cast<std::size_t>(more);
        }
        if (!std::equal(left.begin(), left.begin() + got, right.begin())) return false;
        at += got;
    }
    return true;
}

// Whether the document holds exactly the backup's bytes (the backup taken
// only as this user's own file, like the record).
bool holds_backup(const std::filesystem::path& document, const std::filesystem::path& backup) {
    auto doc = open_for_reading(document);
    auto old = open_own_file(backup);
    return doc && old && same_bytes(doc->get(), old->get());
}

// Each record of this document's places: `visit(place, name)`.
template <typename Visit>
void each_record(const std::filesystem::path& document, Visit visit) {
    for (const RecoveryPlace& place : recovery_places(document, kRecordInfix, kStampRoom)) {
        DIR* listing = ::opendir(place.folder.c_str());
        if (!listing) continue;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name.starts_with(place.prefix)) names.emplace_back(name);
        }
        ::closedir(listing);
        for (const std::string& name : names) visit(place, name);
    }
}

// A record's removal is made durable: one that came back after a power
// loss would offer the version before a save that ended whole.
void remove_record(const std::filesystem::path& record) {
    if (::unlink(record.c_str()) != 0) return;
    const UniqueFd folder(::open(record.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) (void)::fsync(folder.get());
}

}  // namespace

SaveInProgress::SaveInProgress(const std::filesystem::path& document, const std::filesystem::path& backup) {
    const RecoveryPlace place = recovery_place(document, kRecordInfix, kStampRoom);
    std::filesystem::path record = place.folder / (place.prefix + writer_stamp());
    std::string text(kRecordMagic);
    text += absolute_path(document).native();
    text += '\0';
    text += absolute_path(backup).native();
    text += '\0';
    if (!prepare_recovery_folder(record)) return;
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (write_atomically_new(record, bytes)) record_ = std::move(record);
}

SaveInProgress::~SaveInProgress() {
    if (record_) remove_record(*record_);
}

InterruptedSaves find_interrupted_saves(const std::filesystem::path& document) {
    InterruptedSaves saves;
    const std::filesystem::path target = resolved(document);
    struct stat own;
    if (::stat(target.c_str(), &own) != 0) return saves;
    each_record(target, [&](const RecoveryPlace& place, const std::string& name) {
        // A save still under way is no interrupted one.
        if (!temporary_writer_ended(name, place.prefix)) return;
        const std::filesystem::path path = place.folder / name;
        auto bytes = read_own_file(path, kRecordLimit);
        if (!bytes) {
            saves.refused.push_back({path, bytes.error().text()});
            return;
        }
        auto save = parse_record(*bytes);
        if (!save) {
            saves.refused.push_back({path, "not a record of a save"});
            return;
        }
        // Only a record of this very file counts.
        struct stat named;
        if (::stat(save->document.c_str(), &named) != 0 || !same_file(named, own)) return;
        save->record = path;
        save->document_as_before = holds_backup(target, save->backup);
        saves.found.push_back(std::move(*save));
    });
    return saves;
}

void remove_interrupted_saves(const std::filesystem::path& document) {
    const uid_t user = ::geteuid();
    const std::filesystem::path target = resolved(document);
    // A writer killed while writing its record leaves the record's own
    // temporary file.
    for (const RecoveryPlace& place : recovery_places(target, kRecordInfix, kStampRoom)) {
        remove_ended_temporaries(place.folder, "." + place.prefix);
    }
    each_record(target, [&](const RecoveryPlace& place, const std::string& name) {
        if (!temporary_writer_ended(name, place.prefix)) return;
        const std::filesystem::path path = place.folder / name;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != user) return;
        remove_record(path);
    });
}

}  // namespace vt
