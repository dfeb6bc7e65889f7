// Saving a document over its file: refused when the file changed on disk
// since it was loaded, with a copy of the old file kept in a hidden backup
// folder beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "document/files/document_lock.hpp"

namespace vt {

// The message of the already-exists refusal (the file appeared, vanished or
// differs from the expected bytes).
inline constexpr const char* kFileChangedOnDisk =
    "file changed on disk or destination already exists; save under a new name";
// The refusal of a save over a file this user may not write, after the path.
inline constexpr const char* kNotWritableText =
    "file is read-only for you (permission denied); save under a new name with Save As";
// The refusal of a save over a file on a read-only file system, after the
// path.
inline constexpr const char* kReadOnlyFileSystemText = "the file system is read-only; save elsewhere with Save As";
// The beginnings of the failures that say first what became of the
// document (the path and the cause follow): a write in place that failed
// and left the file as it was or wrote its old bytes back; one that could
// not undo what it wrote ("{kDocumentDamaged}; its old version is in
// {backup}: ..."); no folder that would take the backup, before anything
// was written ("{kNoPlaceForBackup} ({beside}: {error}; {own folder}:
// {error}); nothing was written").
inline constexpr std::string_view kDocumentUnchanged = "document unchanged";
inline constexpr std::string_view kDocumentDamaged = "document damaged";
inline constexpr std::string_view kNoPlaceForBackup = "no place for the backup";
// Whether a save's failure begins with one of them.
inline bool tells_what_became_of_the_document(std::string_view message) {
    return message.starts_with(kDocumentUnchanged) || message.starts_with(kDocumentDamaged) ||
           message.starts_with(kNoPlaceForBackup);
}
// The message when the file changed between the backup and the write.
inline constexpr const char* kFileChangedWhileSaving = "file changed while saving; original and backup retained";
// Its beginning, also where someone else wrote to the document while it
// was written in place ("{path}: {kFileChangedWhileSavingText}; the version
// before this save is in {backup}"; the document is left as it stands).
inline constexpr const char* kFileChangedWhileSavingText = "file changed while saving";
// After the path, when the new file is in place but its folder's sync
// failed (a crash may still bring back the old file's name).
inline constexpr const char* kFolderNotSynced = "saved, but the folder could not be synced";

// How a save went, beyond the backup's path.
struct SaveDetails {
    // The backup is in the user's own backup folder (own_backup_folder),
    // since the one beside the document refused this user.
    bool backup_elsewhere = false;
    // The document was written over its own bytes instead of replaced by a
    // rename (see below).
    bool written_in_place = false;
    // The new file is in place and only its folder's sync failed: the
    // error returned says so (kFolderNotSynced), and the file holds the new
    // bytes.
    bool folder_not_synced = false;
    // After a write in place that failed and could not be undone
    // (kDocumentDamaged): what the document holds now, read back, so that
    // the caller may expect it there; the next save then does not take this
    // save's own bytes for a change made by someone else.
    std::optional<Bytes> left_on_disk;
    // A save by a rename that kept no backup: why no private place could be
    // had for one (empty when a backup was kept, or none was needed).
    std::string no_backup;
};

// Writes new_bytes to the document at path (through a symbolic link, to the
// file it finally names). expected holds the bytes the caller loaded from
// the file, or none when it expects no file there. A path that holds
// anything but a regular file is refused ("{path}: not a regular file");
// when no file is expected, an existing one is refused without being read,
// and otherwise no more than the expected bytes are ever read. Gives the path of the
// backup ".{name}.ru51-backups/{stamp}.wp" made of the old file (the name
// shortened as companion_stem does when the folder's limit needs it), or
// none when there was no old file. The backup is a second name of the old
// file where it can be (a file of this user with no other name; the backup
// gets mode 0600 once the new file is in place), else a copy of the
// expected bytes; one whose file was written over in place while saving is
// made a copy of them again. A file this user may not write is
// refused ("{path}: {kNotWritableText}", kind PermissionDenied; on a
// read-only file system "{path}: {kReadOnlyFileSystemText}") before
// anything is made. A failed save removes the backup it made and the backup
// folder when it made it, unless the file changed while saving or the
// document was already replaced. Over an old file, the new one is written
// beside it while the backup is made, and moved over it once the backup is
// safe and the file is found unchanged once more. When `replaced_file` is
// given, a save over an old file hands that file over still open: closing
// the last handle of a large file frees its blocks and cached pages, which
// a caller may leave to another thread.
//
// The new file gets the old one's owner and group. Where it cannot (another
// user's file), or where the folder takes no new file from this user or the
// system refuses the rename (a sticky folder, a file mounted on its own),
// the document is written in place after its backup is made, so that it
// keeps its owner, group and mode (write_in_place: room is made first, and
// a failed write puts the old bytes back); its failure says first whether
// the document is unchanged or damaged, the latter naming the backup. The
// new file of a save by rename also gets the old one's access control list
// and user attributes; where they cannot be carried over, the document is
// written in place too; such a write is recorded for the next open
// (save_record.hpp), and, in a folder others may write, announced to the
// document's readers (save_notice.hpp). A folder others may write
// (shared_folder.hpp) keeps no backup of this user's, and neither does a
// backup folder beside the document that refuses this user (made by
// another, a folder this user may not write, a name held by a file, a FIFO
// or a link): the backup goes to the user's own backup folder
// (own_backup_folder; `details` tells); with neither, the save fails before
// anything is written, naming both places. Temporary
// files of the document and of its backups whose writer has ended, a
// backup name that is still the document itself, and, where no file is
// expected, the empty placeholder such a writer left in the document's
// name, all left by a killed save, are removed first.
IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path, ByteView new_bytes,
                                                                std::optional<ByteView> expected,
                                                                UniqueFd* replaced_file = nullptr,
                                                                SaveDetails* details = nullptr,
                                                                const LockWait& wait = {});
// The same for new and expected bytes made of stretches, one after another.
using Stretches = std::span<const ByteView>;
IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path,
                                                                Stretches new_bytes,
                                                                std::optional<Stretches> expected,
                                                                UniqueFd* replaced_file = nullptr,
                                                                SaveDetails* details = nullptr,
                                                                const LockWait& wait = {});

// save_with_backup of the version before an interrupted save, `restored`
// (read from `version_before`, that save's backup): should this write in
// place be interrupted too, its record names `version_before` as the
// version before it, not the backup this save makes of the damaged bytes.
IoResult<std::optional<std::filesystem::path>> restore_with_backup(const std::filesystem::path& path,
                                                                   Stretches restored,
                                                                   std::optional<Stretches> expected,
                                                                   const std::filesystem::path& version_before,
                                                                   const LockWait& wait = {});

}  // namespace vt
