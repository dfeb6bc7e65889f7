#include "document/files/save_record.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/io_error.hpp"
#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "base/unique_fd.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/backup_place.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/file_identity.hpp"
#include "document/files/own_file.hpp"
#include "document/files/save_notice.hpp"
#include "document/files/write_leftover.hpp"
#include "document/files/recovery_place.hpp"
#include "document/files/save_leftovers.hpp"
#include "document/files/shared_folder.hpp"

namespace vt {

namespace {

constexpr std::string_view kRecordInfix = ".ru51-saving-";
// The longest writer stamp: 19 digits of nanoseconds, a process id of up to
// 10 digits and a start of up to 20, with their two dashes.
constexpr std::size_t kStampRoom = 19 + 1 + 10 + 1 + 20;
// The first line of a record; nine fields follow, each ended by a zero
// byte: the document's whole path, the backup's, the document's device,
// inode and birth time in nanoseconds ("-" where unknown), the new
// content's length and CRC-32, in decimal, the piece size and the pieces'
// CRC-32s (hexadecimal, each followed by a comma). A record of the form
// before ("... 2") has the first seven alone.
constexpr std::string_view kRecordMagic = "ru51 save in progress 3\n";
constexpr std::string_view kRecordMagicBefore = "ru51 save in progress 2\n";
constexpr std::size_t kFieldCount = 9;
constexpr std::size_t kFieldCountBefore = 7;
constexpr std::size_t kRecordLimit = kRecordMagic.size() + 2 * (PATH_MAX + 1) + 7 * 24 + 9 * (kMostPieces + 1);

// What a record says.
struct Record {
    std::filesystem::path document;
    std::filesystem::path backup;
    FileIdentity identity;
    WrittenDigest written;
};

template <typename Number>
bool parse_number(std::string_view text, Number& number, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parse_pieces(std::string_view text, std::vector<std::uint32_t>& pieces) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos || pieces.size() > kMostPieces) return false;
        std::uint32_t crc = 0;
        if (!parse_number(text.substr(0, comma), crc, 16)) return false;
        pieces.push_back(crc);
        text.remove_prefix(comma + 1);
    }
    return true;
}

std::optional<Record> parse_record(const Bytes& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool before = text.starts_with(kRecordMagicBefore);
    if (!text.starts_with(kRecordMagic) && !before) return std::nullopt;
    std::string_view rest = text.substr(kRecordMagic.size());
    std::string_view fields[kFieldCount];
    for (std::size_t index = 0; index < (before ? kFieldCountBefore : kFieldCount); ++index) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        fields[index] = rest.substr(0, end);
        rest = rest.substr(end + 1);
    }
    if (!rest.empty() || fields[0].empty() || fields[1].empty()) return std::nullopt;
    Record record;
    record.document = std::string(fields[0]);
    record.backup = std::string(fields[1]);
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    if (!parse_number(fields[2], device) || !parse_number(fields[3], inode)) return std::nullopt;
    record.identity.device = static_cast<dev_t>(device);
    record.identity.inode = static_cast<ino_t>(inode);
    if (fields[4] != "-") {
        std::int64_t born = 0;
        if (!parse_number(fields[4], born)) return std::nullopt;
        record.identity.born = born;
    }
    if (!parse_number(fields[5], record.written.whole.length) || !parse_number(fields[6], record.written.whole.crc)) {
        return std::nullopt;
    }
    // A piece size of 0: a record without the pieces (a restore's).
    if (!before && (!parse_number(fields[7], record.written.piece) ||
                    !parse_pieces(fields[8], record.written.pieces) ||
                    record.written.pieces.size() !=
                        (record.written.piece == 0
                             ? 0
                             : (record.written.whole.length + record.written.piece - 1) / record.written.piece))) {
        return std::nullopt;
    }
    return record;
}

std::string record_text(const std::filesystem::path& document, const std::filesystem::path& backup,
                        const FileIdentity& identity, const WrittenDigest& written) {
    std::string text(kRecordMagic);
    const auto field = [&](std::string_view value) {
        text += value;
        text += '\0';
    };
    field(whole_path(document).native());
    field(whole_path(backup).native());
    field(std::to_string(static_cast<std::uint64_t>(identity.device)));
    field(std::to_string(static_cast<std::uint64_t>(identity.inode)));
    field(identity.born ? std::to_string(*identity.born) : std::string("-"));
    field(std::to_string(written.whole.length));
    field(std::to_string(written.whole.crc));
    field(std::to_string(written.piece));
    std::string pieces;
    for (const std::uint32_t crc : written.pieces) pieces += fmt::format("{:x},", crc);
    field(pieces);
    return text;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the path names a backup file ("{nanoseconds}-{process id}.wp") in
// one of the document's backup folders: beside it where no one else may
// write its folder, or the user's own.
bool in_backup_places(const std::filesystem::path& backup, const std::filesystem::path& document) {
    const std::string name = backup.filename().native();
    if (!name.ends_with(".wp")) return false;
    const std::string_view stamp = std::string_view(name).substr(0, name.size() - 3);
    const std::size_t dash = stamp.find('-');
    if (dash == std::string_view::npos || !all_digits(stamp.substr(0, dash)) || !all_digits(stamp.substr(dash + 1))) {
        return false;
    }
    const std::filesystem::path folder = whole_path(backup.parent_path());
    if (const auto own = own_backup_folder(document); own && whole_path(*own) == folder) return true;
    return !others_may_write(companion_folder(document)) && whole_path(backup_folder(document)) == folder;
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

}  // namespace

// A record's removal is made durable: one that came back after a power
// loss would offer the version before a save that ended whole.
void remove_record(const std::filesystem::path& record) {
    if (::unlink(record.c_str()) != 0) return;
    const UniqueFd folder(::open(companion_folder(record).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) (void)::fsync(folder.get());
}

SaveInProgress::SaveInProgress(const std::filesystem::path& document, const std::filesystem::path& backup,
                               std::span<const ByteView> new_bytes, std::string_view stamp, bool over_backup) {
    const auto identity = identity_of(document);
    if (!identity) {
        failure_ = IoError::last_os_error().message;
        return;
    }
    const auto place = recovery_place(document, kRecordInfix, kStampRoom);
    if (!place) {
        failure_ = no_recovery_place_text();
        return;
    }
    std::filesystem::path record = place->folder / (place->prefix + std::string(stamp));
    WrittenDigest digest = written_digest_of(new_bytes);
    if (!over_backup) {
        digest.piece = 0;
        digest.pieces.clear();
    }
    const std::string text = record_text(document, backup, *identity, digest);
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    auto written = prepare_recovery_folder(record);
    if (written) written = write_atomically_new(record, bytes);
    if (!written) {
        failure_ = fmt::format("{}: {}", display_safe(record.native()), written.error().message);
        return;
    }
    record_ = std::move(record);
    // An earlier interrupted write's records stay this user's latest word
    // on the document: this write dates them, so that should it change
    // nothing, they are not taken for records of a document written since.
    renew_interrupted_saves(document, *record_);
}

SaveInProgress::~SaveInProgress() {
    if (record_) remove_record(*record_);
}

void SaveInProgress::progress() const {
    if (record_) (void)::utimensat(AT_FDCWD, record_->c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Whether the document (open) is still what the record's write left: it
// holds what such a write can leave, and, for a record dated as it went,
// it was not written after the write's last step.
// `last_step` is the latest date of the document's records: a later write
// in place of this user's (the restore of R, killed before it changed a
// byte) dates them all.
void judge(InterruptedSave& save, const Record& record, int document, int backup, std::int64_t last_step) {
    struct stat document_status {};
    if (::fstat(document, &document_status) != 0) return;
    const AfterWrite after = judge_after_write(document, backup, record.written);
    save.document_whole = after == AfterWrite::Old || after == AfterWrite::New;
    if (save.document_whole) return;
    const bool dated_later =
        record.written.piece > 0 && nanoseconds(document_status.st_mtim) > last_step + kLaterWriteMarginNs;
    if (after == AfterWrite::Other || dated_later) save.written_since = document_status.st_mtim;
}

// A record found, waiting to be judged.
struct Found {
    InterruptedSave save;
    Record record;
    UniqueFd backup;
};

}  // namespace

InterruptedSaves find_interrupted_saves(const std::filesystem::path& document) {
    InterruptedSaves saves;
    const std::filesystem::path target = followed_path(document);
    const auto opened = open_for_reading(target);
    if (!opened) return saves;
    const auto own = identity_of(opened->get());
    if (!own) return saves;
    const std::filesystem::path whole = whole_path(target);
    std::vector<Found> found;
    std::int64_t last_step = 0;
    each_record(target, [&](const RecoveryPlace& place, const std::string& name) {
        // A save still under way is no interrupted one.
        if (!temporary_writer_ended(name, place.prefix)) return;
        const std::filesystem::path path = place.folder / name;
        auto file = open_own_file(path);
        struct stat record_status {};
        std::expected<Bytes, OwnFileRefusal> bytes = std::unexpected(OwnFileRefusal{});
        if (!file) {
            bytes = std::unexpected(file.error());
        } else if (::fstat(file->get(), &record_status) != 0) {
            bytes = std::unexpected(OwnFileRefusal{IoError::last_os_error()});
        } else {
            bytes = read_own_file(path, kRecordLimit);
        }
        if (!bytes) {
            saves.refused.push_back({path, bytes.error().text()});
            return;
        }
        auto record = parse_record(*bytes);
        if (!record) {
            saves.refused.push_back({path, "not a record of a save"});
            return;
        }
        // Only a record of this very file counts: not of another path, nor
        // of another file that took this one's name.
        if (record->document != whole || !same_file(record->identity, *own)) return;
        if (!in_backup_places(record->backup, target)) {
            saves.refused.push_back({path, kNotThisDocumentsBackup});
            return;
        }
        auto backup = open_own_file(record->backup);
        if (!backup) {
            saves.refused.push_back({path, fmt::format("its backup {}: {}", record->backup.native(),
                                                       backup.error().text())});
            return;
        }
        InterruptedSave save;
        save.record = path;
        save.document = record->document;
        save.backup = record->backup;
        save.stamp = name.substr(place.prefix.size());
        const std::string_view nanos = std::string_view(save.stamp).substr(0, save.stamp.find('-'));
        std::int64_t began = 0;
        if (parse_number(nanos, began)) save.began = timespec{began / 1'000'000'000, began % 1'000'000'000};
        last_step = std::max(last_step, nanoseconds(record_status.st_mtim));
        found.push_back({std::move(save), std::move(*record), std::move(*backup)});
    });
    for (Found& each : found) {
        judge(each.save, each.record, opened->get(), each.backup.get(), last_step);
        saves.found.push_back(std::move(each.save));
    }
    return saves;
}

void renew_interrupted_saves(const std::filesystem::path& document, const std::filesystem::path& except) {
    each_record(document, [&](const RecoveryPlace& place, const std::string& name) {
        const std::filesystem::path path = place.folder / name;
        if (path == except || !temporary_writer_ended(name, place.prefix)) return;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return;
        (void)::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    });
}

void remove_past_record(const InterruptedSave& save) {
    remove_record(save.record);
    remove_notices_of(save.document, save.stamp);
}

void remove_interrupted_saves(const std::filesystem::path& document) {
    const uid_t user = ::geteuid();
    const std::filesystem::path target = followed_path(document);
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
