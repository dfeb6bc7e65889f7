// Saving a document over its file: refused when the file changed on disk
// since it was loaded, with a copy of the old file kept in a hidden backup
// folder beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// The message of the already-exists refusal (the file appeared, vanished or
// differs from the expected bytes).
inline constexpr const char* kFileChangedOnDisk =
    "file changed on disk or destination already exists; save under a new name";
// The refusal of a save over a file this user may not write, after the path.
inline constexpr const char* kNotWritableText =
    "file is read-only for you (permission denied); save under a new name with Save As";
// The message when the file changed between the backup and the write.
inline constexpr const char* kFileChangedWhileSaving = "file changed while saving; original and backup retained";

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
// refused ("{path}: {kNotWritableText}", kind PermissionDenied) before
// anything is made. A failed save removes the backup it made and the backup
// folder when it made it, unless the file changed while saving or the
// document was already replaced. Over an old file, the new one is written
// beside it while the backup is made, and moved over it once the backup is
// safe and the file is found unchanged once more. When `replaced_file` is
// given, a save over an old file hands that file over still open: closing
// the last handle of a large file frees its blocks and cached pages, which
// a caller may leave to another thread.
IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path, ByteView new_bytes,
                                                                std::optional<ByteView> expected,
                                                                UniqueFd* replaced_file = nullptr);
// The same for new and expected bytes made of stretches, one after another.
using Stretches = std::span<const ByteView>;
IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path,
                                                                Stretches new_bytes,
                                                                std::optional<Stretches> expected,
                                                                UniqueFd* replaced_file = nullptr);

}  // namespace vt
