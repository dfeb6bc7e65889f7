#include "document/files/write_in_place.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "base/regular_file.hpp"
#include "document/files/file_identity.hpp"
#include "base/write_fd.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"

namespace vt {

namespace {

using Stretches = std::span<const ByteView>;

std::size_t total_size(Stretches stretches) {
    std::size_t total = 0;
    for (ByteView stretch : stretches) total += stretch.size();
    return total;
}

// The length the file should have while this write goes on, looked at
// before each piece: another length means that someone else wrote to it.
struct LengthWatch {
    std::size_t length = 0;
};

constexpr std::size_t kWatchedPiece = std::size_t{1} << 20;

IoError changed_while_saving() { return IoError::other("file changed while saving; original and backup retained"); }

bool has_length(int fd, std::size_t length) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && static_cast<std::uint64_t>(status.st_size) == length;
}

// Writes the bytes [from, to) of the stretches at the same offsets of the
// file; each stretch first asks the test seam at `step`, when given. With a
// watch, the pieces are at most kWatchedPiece bytes and the file's length
// is looked at before each (a failure then is changed_while_saving).
IoResult<void> write_range(int fd, const std::filesystem::path& target, Stretches stretches, std::size_t from,
                           std::size_t to, std::optional<FileStep> step, LengthWatch* watch = nullptr,
                           const std::function<void()>& before_piece = {}) {
    std::size_t at = 0;
    for (ByteView stretch : stretches) {
        const std::size_t end = at + stretch.size();
        if (end > from && at < to) {
            if (auto injected = step ? injected_file_failure(*step, target) : std::nullopt) {
                return std::unexpected(*injected);
            }
            std::size_t first = std::max(at, from) - at;
            const std::size_t last = std::min(end, to) - at;
            while (first < last) {
                const std::size_t count = watch ? std::min(last - first, kWatchedPiece) : last - first;
                if (watch && !has_length(fd, watch->length)) return std::unexpected(changed_while_saving());
                if (before_piece) before_piece();
                if (::lseek(fd, static_cast<off_t>(at + first), SEEK_SET) < 0) {
                    return std::unexpected(IoError::last_os_error());
                }
                if (auto written = write_all(fd, stretch.subspan(first, count)); !written) return written;
                first += count;
                if (watch) watch->length = std::max(watch->length, at + first);
            }
        }
        at = end;
        if (at >= to) break;
    }
    return {};
}

// Room for the new bytes, taken before anything of the file changes: their
// blocks reserved without changing its size; where the file system has no
// way to reserve them, the bytes past the old end written there first (the
// old bytes untouched; `wrote` tells that the file may have grown). Gives
// whether the bytes past the old end are written.
IoResult<bool> make_room(int fd, const std::filesystem::path& target, Stretches bytes, std::size_t old_length,
                         bool& wrote, const std::function<void()>& before_piece) {
    const std::size_t length = total_size(bytes);
    if (length == 0) return false;
    int refused = injected_file_errno(FileStep::ReserveRoom, target);
    if (refused == 0) {
        int reserved;
        do {
            reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
        } while (reserved != 0 && errno == EINTR);
        if (reserved == 0) return false;
        refused = errno;
    }
    if (refused != EOPNOTSUPP && refused != ENOSYS) return std::unexpected(IoError::from_errno(refused));
    if (length <= old_length) return false;
    wrote = true;
    if (auto written =
            write_range(fd, target, bytes, old_length, length, FileStep::OverwriteData, nullptr, before_piece);
        !written) {
        return std::unexpected(written.error());
    }
    return true;
}

// Gives back blocks reserved past the old end for a write that did not
// happen (a failure of that changes nothing the file holds).
void release_room(int fd, std::size_t old_length, std::size_t length) {
    if (length <= old_length) return;
    (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old_length),
                      static_cast<off_t>(length - old_length));
}

// Writes the old bytes back over what was written of the new ones (all of
// them when `overwritten`), cuts the file to their length and syncs it.
IoResult<void> restore(int fd, const std::filesystem::path& target, Stretches old_bytes, bool overwritten) {
    if (auto injected = injected_file_failure(FileStep::RestoreInPlace, target)) return std::unexpected(*injected);
    const std::size_t old_length = total_size(old_bytes);
    if (overwritten) {
        if (auto written = write_range(fd, target, old_bytes, 0, old_length, std::nullopt); !written) return written;
    }
    if (::ftruncate(fd, static_cast<off_t>(old_length)) != 0) return std::unexpected(IoError::last_os_error());
    if (::fsync(fd) != 0) return std::unexpected(IoError::last_os_error());
    return {};
}

// What the file holds, read through the descriptor it was checked by.
std::optional<Bytes> read_back(const UniqueFd& checked) {
    if (::lseek(checked.get(), 0, SEEK_SET) != 0) return std::nullopt;
    auto read = read_open_regular_file(checked.get());
    if (!read) return std::nullopt;
    return std::move(*read);
}

}  // namespace

std::expected<void, InPlaceFailure> write_in_place(const std::filesystem::path& target, const UniqueFd& checked,
                                                   Stretches bytes, Stretches old_bytes, const InPlaceSteps& steps) {
    const auto untouched = [](IoError error) { return std::unexpected(InPlaceFailure{std::move(error), true, {}}); };
    if (auto injected = injected_file_failure(FileStep::WriteInPlace, target)) return untouched(*injected);
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (!fd.valid()) return untouched(IoError::last_os_error());
    struct stat now;
    struct stat before;
    if (::fstat(fd.get(), &now) != 0 || ::fstat(checked.get(), &before) != 0) {
        return untouched(IoError::last_os_error());
    }
    if (now.st_dev != before.st_dev || now.st_ino != before.st_ino || !S_ISREG(now.st_mode)) {
        return untouched(changed_while_saving());
    }
    // One writer at a time, and only over what this save expects there:
    // the file its path names, holding the bytes it was loaded with.
    if (lock_document(fd.get(), LockKind::Exclusive, steps.wait) == Locked::GaveUp) {
        return untouched(IoError{IoErrorKind::TimedOut, std::string(kHeldByAnotherText)});
    }
    struct stat named;
    if (::stat(target.c_str(), &named) != 0 || named.st_dev != now.st_dev || named.st_ino != now.st_ino ||
        !file_holds(checked.get(), old_bytes)) {
        return untouched(IoError::already_exists(kFileChangedOnDisk));
    }
    const std::function<void()> before_change = [&] {
        if (steps.before_change) steps.before_change();
    };
    const std::size_t old_length = total_size(old_bytes);
    const std::size_t length = total_size(bytes);

    // From the first change on, a failure writes the old bytes back; a
    // change by someone else leaves the file as it stands.
    bool overwritten = false;
    const auto undone = [&](IoError error) {
        before_change();
        if (auto restored = restore(fd.get(), target, old_bytes, overwritten); !restored) {
            return std::unexpected(InPlaceFailure{std::move(error), false, read_back(checked)});
        }
        release_room(fd.get(), old_length, length);
        return untouched(std::move(error));
    };
    const auto changed = [&] {
        return std::unexpected(InPlaceFailure{changed_while_saving(), false, std::nullopt, true});
    };
    bool grown = false;
    auto room = make_room(fd.get(), target, bytes, old_length, grown, before_change);
    if (!room && !grown) {
        release_room(fd.get(), old_length, length);
        return untouched(room.error());
    }
    if (!room) return undone(room.error());
    overwritten = true;
    // Made as long as it will be at its longest, another program's append
    // lands past every byte this write covers, and shows in the length.
    LengthWatch watch{std::max(old_length, length)};
    if (length > old_length && !*room) before_change();
    if (length > old_length && !*room && ::ftruncate(fd.get(), static_cast<off_t>(length)) != 0) {
        return undone(IoError::last_os_error());
    }
    const std::size_t head = *room ? old_length : length;
    if (auto written = write_range(fd.get(), target, bytes, 0, head, FileStep::OverwriteData, &watch, before_change);
        !written) {
        if (written.error() == changed_while_saving()) return changed();
        return undone(written.error());
    }
    if (!has_length(fd.get(), std::max(old_length, length))) return changed();
    before_change();
    if (::ftruncate(fd.get(), static_cast<off_t>(length)) != 0) return undone(IoError::last_os_error());
    if (auto injected = injected_file_failure(FileStep::SyncData, target)) return undone(*injected);
    if (::fsync(fd.get()) != 0) return undone(IoError::last_os_error());
    // Synced, the bytes are in the file: closing it can change nothing there.
    // Read back, they show whether anyone else wrote there meanwhile.
    if (!file_holds(checked.get(), bytes)) return changed();
    return {};
}

bool rename_refused(const IoError& error) {
    for (const int number : {EACCES, EPERM, EBUSY, EXDEV}) {
        if (error == IoError::from_errno(number)) return true;
    }
    return false;
}

}  // namespace vt
