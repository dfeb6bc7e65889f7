#include "document/files/save_with_backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "base/unique_fd.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/backup_link.hpp"
#include "document/files/backup_place.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/document_lock.hpp"
#include "document/files/file_identity.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/folder_sync.hpp"
#include "document/files/recovery_files.hpp"
#include "document/files/save_leftovers.hpp"
#include "document/files/save_notice.hpp"
#include "document/files/save_record.hpp"
#include "document/files/shared_folder.hpp"
#include "document/files/write_in_place.hpp"

namespace vt {

namespace {

// What the document's path holds, compared with what the caller expects.
enum class OnDisk { Absent, Expected, Other };

// A save that gave up waiting for another program's lock: nothing written.
IoError held_by_another(const std::filesystem::path& path) {
    return IoError{IoErrorKind::TimedOut,
                   fmt::format("{}: {}: {}", kDocumentUnchanged, display_safe(path.native()), kHeldByAnotherText)};
}

// The piece a file is read in to be compared with the expected bytes.
constexpr std::size_t kComparePiece = std::size_t{1} << 20;

// Compares the file with the expected bytes piece by piece, never holding
// it whole and never reading more than one byte past the expected size (a
// longer, shorter or changing file is simply another file). A device, FIFO
// or folder is refused, naming the path.
// When `keep` is given and the file holds the expected bytes, it receives
// the file, still open.
// Where `lock` is given, the file is compared once the save's shared lock
// is taken on it (document_lock.hpp): a writer of this program that holds
// the file is waited for first, and what it wrote is seen.
IoResult<OnDisk> compare_file(const std::filesystem::path& path, Stretches stretches, UniqueFd* keep = nullptr,
                              const LockWait* lock = nullptr) {
    auto fd = open_for_reading(path);
    if (!fd) {
        if (fd.error().kind == IoErrorKind::NotFound) return OnDisk::Absent;
        return std::unexpected(std::move(fd.error()));
    }
    if (lock && lock_document(fd->get(), LockKind::Shared, *lock) == Locked::GaveUp) {
        return std::unexpected(held_by_another(path));
    }
    ExpectedBytes expected(stretches);
    struct stat status;
    if (::fstat(fd->get(), &status) != 0) return std::unexpected(IoError::last_os_error());
    if (!S_ISREG(status.st_mode)) return std::unexpected(not_regular_file_error(path));
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) != expected.size()) return OnDisk::Other;
    Bytes piece(std::min(expected.size() + 1, kComparePiece));
    std::size_t at = 0;
    while (true) {
        // At most one byte past the expected ones: enough to tell a longer
        // file.
        const std::size_t want = std::min(piece.size(), expected.size() + 1 - at);
        const ssize_t got = ::read(fd->get(), piece.data(), want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(IoError::last_os_error());
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        if (count > expected.size() - at) return OnDisk::Other;
        if (!expected.next_are(ByteView(piece).first(count))) return OnDisk::Other;
        at += count;
    }
    if (at != expected.size()) return OnDisk::Other;
    if (keep) *keep = std::move(*fd);
    return OnDisk::Expected;
}

// Looks at the document without reading more than the expected bytes: when
// no file is expected, only whether the name exists; else the file,
// compared with them (once locked, where `lock` is given).
IoResult<OnDisk> look_at(const std::filesystem::path& path, std::optional<Stretches> expected, FileStep step,
                         UniqueFd* keep = nullptr, const LockWait* lock = nullptr) {
    if (auto injected = injected_file_failure(step, path)) return std::unexpected(*injected);
    if (!expected) {
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0) return OnDisk::Other;
        if (errno == ENOENT) return OnDisk::Absent;
        return std::unexpected(IoError::last_os_error());
    }
    return compare_file(path, *expected, keep, lock);
}

// The file a symbolic link finally names; any other path as it is.
IoResult<std::filesystem::path> resolve_link(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (auto injected = injected_file_failure(FileStep::ResolveLink, path)) return std::unexpected(*injected);
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::unexpected(IoError::last_os_error());
    std::filesystem::path result(resolved);
    std::free(resolved);
    return result;
}

// Refuses to replace a file this user may not write (the effective ids
// decide, as for the open that a replacing user would need), or one on a
// read-only file system.
IoResult<void> check_writable(const std::filesystem::path& given, const std::filesystem::path& target) {
    int error = injected_file_errno(FileStep::CheckWritable, target);
    if (error == 0) {
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return {};
        error = errno;
    }
    const std::string named = display_safe(given.native());
    if (error == EROFS) return std::unexpected(IoError::other(fmt::format("{}: {}", named, kReadOnlyFileSystemText)));
    if (error == EACCES || error == EPERM) {
        return std::unexpected(IoError{IoErrorKind::PermissionDenied, fmt::format("{}: {}", named, kNotWritableText)});
    }
    return std::unexpected(IoError::from_errno(error));
}

// Whether the document still holds exactly the expected bytes (read without
// the test seam: this only decides what a failed save cleans up).
bool still_expected(const std::filesystem::path& target, Stretches expected) {
    auto compared = compare_file(target, expected);
    return compared && *compared == OnDisk::Expected;
}

// The new file, written whole and synced beside the document on a thread of
// its own while the backup is made; it is moved over the document only
// after that. The caller's test hook goes along, one step at a time.
class ReplacementAlongside {
  public:
    ReplacementAlongside(const std::filesystem::path& target, Stretches bytes) {
        FileStepHook hook = current_file_step_hook();
        if (hook) {
            auto lock = std::make_shared<std::mutex>();
            hook = [lock, inner = std::move(hook)](FileStep step, const std::filesystem::path& path) {
                std::lock_guard guard(*lock);
                return inner(step, path);
            };
            caller_hook_.emplace(hook);
        }
        try {
            thread_ = std::thread([this, target, bytes, hook] {
                std::optional<ScopedFileStepHook> scoped;
                if (hook) scoped.emplace(hook);
                prepare(target, bytes);
            });
        } catch (const std::system_error&) {
            // Without a thread it is written here, before the backup.
            prepare(target, bytes);
        }
    }
    ~ReplacementAlongside() {
        if (thread_.joinable()) thread_.join();
    }
    ReplacementAlongside(const ReplacementAlongside&) = delete;
    ReplacementAlongside& operator=(const ReplacementAlongside&) = delete;

    IoResult<PreparedReplacement> take() {
        if (thread_.joinable()) thread_.join();
        return std::move(*result_);
    }

  private:
    void prepare(const std::filesystem::path& target, Stretches bytes) noexcept {
        try {
            result_.emplace(prepare_replacement(target, bytes));
        } catch (...) {
            result_.emplace(std::unexpected(IoError::from_errno(ENOMEM)));
        }
    }

    std::optional<ScopedFileStepHook> caller_hook_;
    std::optional<IoResult<PreparedReplacement>> result_;
    std::thread thread_;
};

}  // namespace

namespace {

// A backup made by this save, and the folder that holds it.
struct MadeBackup {
    BackupFolder folder;
    // Its name, and the path that reaches it through the open folder.
    std::filesystem::path path;
    std::filesystem::path reached;
    bool linked = false;
};

// Removes the backup a failed save made, and the backup folder when this
// save made it (only while it is empty).
void remove_backup(const MadeBackup& backup) {
    ::unlink(backup.reached.c_str());
    if (backup.folder.made()) ::rmdir(backup.folder.path().c_str());
}

// Whether the open file may become its own backup by a second name (see
// link_backup).
bool linkable(const UniqueFd& file) {
    struct stat status;
    return ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_uid == ::geteuid();
}

// The backup in one folder: a second name of the file where `link` allows
// and the system does, else a copy of the expected bytes.
IoResult<MadeBackup> make_backup_in(const std::filesystem::path& folder, mode_t mode, const UniqueFd& file,
                                    Stretches expected, bool link) {
    auto opened = open_backup_folder(folder, mode);
    if (!opened) return std::unexpected(opened.error());
    // A backup name left as a second name of the document by a save killed
    // before its rename is the document itself, not a backup.
    remove_names_of(opened->reached(), file);
    const std::string name = file_stamp() + ".wp";
    MadeBackup backup{std::move(*opened), folder / name, {}, false};
    backup.reached = backup.folder.reached() / name;
    if (link) {
        auto linked = link_backup(file, backup.reached);
        if (!linked) {
            remove_backup(backup);
            return std::unexpected(linked.error());
        }
        backup.linked = *linked;
    }
    if (!backup.linked) {
        if (auto written = write_atomically_uncached(backup.reached, expected); !written) {
            remove_backup(backup);
            return std::unexpected(written.error());
        }
    }
    return backup;
}

// Whether an error making a backup in the user's own folder means that
// there is no private place for it: the folder refuses this user, or its
// file system is read-only or full.
bool no_room_for_backup(const IoError& error) {
    return refuses_this_user(error) || error == IoError::from_errno(ENOSPC) || error == IoError::from_errno(EDQUOT);
}

// The backup beside the document; where that folder refuses this user (one
// another user made, a folder this user may not write, a name held by
// anything else), in the user's own backup folder. Where neither can be
// had (a folder others may write and no state folder, or one that refuses
// this user, read-only or full), none, and `no_place` says why, naming
// both places.
IoResult<std::optional<MadeBackup>> make_backup(const std::filesystem::path& target, const UniqueFd& file,
                                                Stretches expected, bool link, SaveDetails* details,
                                                std::string& no_place) {
    const std::filesystem::path beside = backup_folder(target);
    // Where others may write the document's folder, nothing of the user's
    // is kept there.
    IoResult<MadeBackup> backup = std::unexpected(IoError{IoErrorKind::PermissionDenied, kSharedFolderText});
    if (!others_may_write(companion_folder(target))) backup = make_backup_in(beside, 0777, file, expected, link);
    if (backup) return std::optional<MadeBackup>(std::move(*backup));
    if (!refuses_this_user(backup.error())) return std::unexpected(backup.error());
    const auto own = own_backup_folder(target);
    std::string own_place = kNoStateFolderText;
    if (own) {
        auto elsewhere = make_backup_in(*own, 0700, file, expected, link);
        if (elsewhere) {
            if (details) details->backup_elsewhere = true;
            return std::optional<MadeBackup>(std::move(*elsewhere));
        }
        own_place = fmt::format("{}: {}", display_safe(own->native()), elsewhere.error().message);
        if (!no_room_for_backup(elsewhere.error())) {
            return std::unexpected(IoError{elsewhere.error().kind,
                                           fmt::format("{} ({}: {}; {}); nothing was written", kNoPlaceForBackup,
                                                       display_safe(beside.native()), backup.error().message,
                                                       own_place)});
        }
    }
    no_place = fmt::format("{}: {}; {}", display_safe(beside.native()), backup.error().message, own_place);
    return std::optional<MadeBackup>();
}

IoResult<std::optional<std::filesystem::path>> save_new_file(const std::filesystem::path& target,
                                                             Stretches new_bytes) {
    // Where no file was expected, none may appear before the rename either.
    auto again = look_at(target, std::nullopt, FileStep::ReadAgain);
    if (!again) return std::unexpected(again.error());
    if (*again != OnDisk::Absent) return std::unexpected(IoError::other(kFileChangedWhileSaving));
    if (auto written = write_atomically_new(target, new_bytes); !written) {
        if (written.error().kind == IoErrorKind::AlreadyExists) {
            return std::unexpected(IoError::already_exists(kFileChangedOnDisk));
        }
        return std::unexpected(written.error());
    }
    return std::nullopt;
}

}  // namespace

namespace {

IoResult<std::optional<std::filesystem::path>> save_over(const std::filesystem::path& path, Stretches new_bytes,
                                                         std::optional<Stretches> expected, UniqueFd* replaced_file,
                                                         SaveDetails* details,
                                                         const std::filesystem::path* version_before,
                                                         const LockWait& wait) {
    // Nothing but a regular file is replaced, and nothing else is read; the
    // refusal names the path as given.
    if (auto replaceable = check_replaceable(path); !replaceable) return std::unexpected(replaceable.error());
    auto resolved = resolve_link(path);
    if (!resolved) return std::unexpected(resolved.error());
    const std::filesystem::path& target = *resolved;
    if (details) *details = SaveDetails{};
    const std::string named = display_safe(path.native());

    // What killed saves of this document left: temporary files (of the
    // document, of its snapshots and of its backups, beside it and in the
    // user's own folder) whose writer has ended, and a new file's empty
    // placeholder whose writer was killed before its rename.
    const std::filesystem::path folder = companion_folder(target);
    if (const auto name = path_file_name(target)) {
        const std::size_t ended = remove_ended_temporaries(folder, temporary_file_prefix(folder, *name));
        remove_ended_recovery_temporaries(target);
        if (!others_may_write(folder)) {
            if (auto beside = find_backup_folder(backup_folder(target))) {
                remove_ended_temporaries(beside->reached(), ".");
            }
        }
        if (const auto own = own_backup_folder(target)) {
            if (auto kept = find_backup_folder(*own)) remove_ended_temporaries(kept->reached(), ".");
        }
        if (ended > 0 && !expected) remove_placeholder(target);
    }

    // The file compared is held open, under the lock every save takes: a
    // writer of this program that holds it is waited for, and none can
    // write it until this save is done with it (a write in place takes the
    // lock as its own). A backup may become a second name of exactly that
    // file.
    UniqueFd compared_file;
    auto current = look_at(target, expected, FileStep::ReadCurrent, &compared_file, &wait);
    if (!current) {
        if (current.error().kind == IoErrorKind::TimedOut) {
            return std::unexpected(IoError{IoErrorKind::TimedOut,
                                           fmt::format("{}: {}: {}", kDocumentUnchanged, named, kHeldByAnotherText)});
        }
        return std::unexpected(current.error());
    }

    if (*current == OnDisk::Absent && !expected) return save_new_file(target, new_bytes);
    if (*current != OnDisk::Expected) return std::unexpected(IoError::already_exists(kFileChangedOnDisk));
    if (auto writable = check_writable(path, target); !writable) return std::unexpected(writable.error());
    const auto compared_identity = identity_of(compared_file.get());

    // The new file is written beside the document while the backup is made.
    ReplacementAlongside replacement(target, new_bytes);
    std::optional<IoResult<PreparedReplacement>> prepared;
    // A second name of the old file is a backup only when the new file
    // takes the old one's place by a rename: so the new file comes first.
    bool link = linkable(compared_file);
    if (link) {
        prepared.emplace(replacement.take());
        if (!*prepared && !rename_refused(prepared->error())) return std::unexpected(prepared->error());
        link = *prepared && (*prepared)->keeps_access();
    }
    std::string no_place;
    auto made = make_backup(target, compared_file, *expected, link, details, no_place);
    if (!made) return std::unexpected(made.error());
    std::optional<MadeBackup> backup = std::move(*made);
    const auto drop_backup = [&] {
        if (backup) remove_backup(*backup);
    };
    if (!prepared) prepared.emplace(replacement.take());
    // Without a private place for the backup only a save by a rename goes
    // ahead (it cannot mix the two versions); one in place needs it.
    const auto without_backup = [&] {
        return IoError{IoErrorKind::PermissionDenied,
                       fmt::format("{}: {}: {}, which a write over the file needs; save under a new name ({})",
                                   kDocumentUnchanged, named, kNoPlaceForBackup, no_place)};
    };

    // A folder that takes no new file from this user, or a new file that
    // cannot have the old one's owner and group: the document is written
    // in place, so that it keeps them.
    bool in_place = false;
    if (!*prepared) {
        if (!rename_refused(prepared->error())) {
            drop_backup();
            return std::unexpected(prepared->error());
        }
        in_place = true;
    } else if (!(*prepared)->keeps_access()) {
        in_place = true;
    }
    if (in_place && !backup) return std::unexpected(without_backup());

    // Checked once more right before the replacement: held open from here,
    // the old file goes (its blocks and cached pages freed) when the caller
    // lets go of it, not in the rename.
    UniqueFd old_file;
    auto again = look_at(target, expected, FileStep::ReadAgain, &old_file);
    if (!again) {
        drop_backup();
        return std::unexpected(again.error());
    }
    // The backup is kept here: the file changed under this save (or another
    // file took its name, which the lock does not cover). A second name of
    // a file written over in place no longer holds what was loaded: a copy
    // of the loaded bytes takes its place (when that fails too, the name
    // keeps what the file holds now).
    const auto again_identity = *again == OnDisk::Expected ? identity_of(old_file.get()) : std::nullopt;
    if (*again != *current || !compared_identity || !again_identity || !same_file(*compared_identity, *again_identity)) {
        if (backup && backup->linked && !still_expected(backup->reached, *expected)) {
            (void)write_atomically_uncached(backup->reached, *expected);
        }
        return std::unexpected(IoError::other(kFileChangedWhileSaving));
    }

    if (!in_place) {
        auto written = (*prepared)->move_into_place();
        if (!written && (*prepared)->renamed()) {
            // The new file is in place; only its folder's sync failed. The
            // backup stays, and nothing is written again.
            if (details) details->folder_not_synced = true;
            return std::unexpected(IoError{written.error().kind,
                                           fmt::format("{}: {}: {}", named, kFolderNotSynced, written.error().message)});
        }
        if (!written && !rename_refused(written.error())) {
            // A document left as it was needs no copy of itself from this save.
            if (still_expected(target, *expected)) drop_backup();
            return std::unexpected(written.error());
        }
        in_place = !written;
        if (in_place && !backup) return std::unexpected(without_backup());
    }
    if (in_place) {
        prepared.reset();
        if (details) details->written_in_place = true;
        // A second name of the file would change with it: the backup
        // becomes a copy first.
        if (backup->linked) {
            if (auto copied = write_atomically_uncached(backup->reached, *expected); !copied) {
                drop_backup();
                return std::unexpected(copied.error());
            }
            backup->linked = false;
        }
        // A kill from here on may leave the document part new, part old:
        // the record tells the next open where the version before is, and
        // a notice tells the document's other users who was saving. Neither
        // missing, the write does not go ahead.
        const std::string stamp = writer_stamp();
        SaveInProgress record(target, version_before ? *version_before : backup->path, new_bytes, stamp,
                              version_before == nullptr);
        if (!record.failure().empty()) {
            drop_backup();
            return std::unexpected(IoError{
                IoErrorKind::PermissionDenied,
                fmt::format("{}: {}: no place for the record a write over the file needs; save under a new name ({})",
                            kDocumentUnchanged, named, record.failure())});
        }
        struct stat document_status {};
        (void)::fstat(old_file.get(), &document_status);
        SaveNotice notice(target, document_status, stamp);
        if (!notice.missing().empty()) {
            drop_backup();
            return std::unexpected(IoError{IoErrorKind::PermissionDenied,
                                           fmt::format("{}: {}: {}; save under a new name ({})", kDocumentUnchanged,
                                                       named, kNoNoticeText, notice.missing())});
        }
        // The write takes the lock as its own: this save's shared one would
        // stand in its way.
        unlock_document(compared_file.get());
        const InPlaceSteps steps{wait, [&record] { record.progress(); }};
        if (auto written = write_in_place(target, old_file, new_bytes, *expected, steps); !written) {
            InPlaceFailure& failure = written.error();
            if (failure.changed_by_another) {
                // Someone else wrote to it meanwhile: as it stands, it is
                // neither version, and the next open asks.
                record.keep();
                notice.keep();
                return std::unexpected(IoError::other(fmt::format("{}: {}; the version before this save is in {}",
                                                                  named, kFileChangedWhileSavingText,
                                                                  display_safe(backup->path.native()))));
            }
            if (failure.unchanged) {
                if (still_expected(target, *expected)) drop_backup();
                return std::unexpected(IoError{
                    failure.error.kind, fmt::format("{}: {}: {}", kDocumentUnchanged, named, failure.error.message)});
            }
            // The next open offers the old version; what the file holds now
            // is this save's own doing: the caller may expect it there.
            record.keep();
            notice.keep();
            if (details) details->left_on_disk = std::move(failure.left);
            return std::unexpected(IoError{
                failure.error.kind, fmt::format("{}; its old version is in {}: {}: {}", kDocumentDamaged,
                                                display_safe(backup->path.native()), named, failure.error.message)});
        }
    }
    if (backup && backup->linked) settle_linked_backup(compared_file);
    if (replaced_file && !in_place) *replaced_file = std::move(old_file);
    if (!backup && details) details->no_backup = no_place;
    // The document is whole again: what interrupted saves recorded is past.
    remove_interrupted_saves(target);
    remove_ended_notices(target);
    if (!backup) return std::optional<std::filesystem::path>();
    return std::optional<std::filesystem::path>(std::move(backup->path));
}

}  // namespace

IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path,
                                                                Stretches new_bytes,
                                                                std::optional<Stretches> expected,
                                                                UniqueFd* replaced_file, SaveDetails* details,
                                                                const LockWait& wait) {
    return save_over(path, new_bytes, expected, replaced_file, details, nullptr, wait);
}

IoResult<std::optional<std::filesystem::path>> restore_with_backup(const std::filesystem::path& path,
                                                                   Stretches restored,
                                                                   std::optional<Stretches> expected,
                                                                   const std::filesystem::path& version_before,
                                                                   const LockWait& wait) {
    return save_over(path, restored, expected, nullptr, nullptr, &version_before, wait);
}

IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path, ByteView new_bytes,
                                                                std::optional<ByteView> expected,
                                                                UniqueFd* replaced_file, SaveDetails* details,
                                                                const LockWait& wait) {
    const std::optional<Stretches> expected_stretches =
        expected ? std::optional<Stretches>(Stretches(&*expected, 1)) : std::nullopt;
    return save_with_backup(path, Stretches(&new_bytes, 1), expected_stretches, replaced_file, details, wait);
}

}  // namespace vt
