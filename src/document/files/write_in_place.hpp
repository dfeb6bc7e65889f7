// Writing a document over its own file, for the saves that cannot replace
// it by a rename (a folder this user may not write, another user's file in
// a sticky folder, a file mounted on its own, an owner, group or access
// list that a new file could not keep). The caller has made the backup
// first.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "document/files/document_lock.hpp"

namespace vt {

// How a failed write in place left the document.
struct InPlaceFailure {
    IoError error;
    // The file holds its old bytes: none of them was changed, or they were
    // written back.
    bool unchanged = true;
    // Otherwise what it holds now, read back (none where that failed too).
    std::optional<Bytes> left;
    // Someone else wrote to the file while this write went on: it was left
    // as it stands (neither the old bytes put back nor the file cut).
    bool changed_by_another = false;
};

// What a write in place asks of its caller: how long to wait for another's
// lock, and a call right before each change it makes to the file.
struct InPlaceSteps {
    LockWait wait;
    std::function<void()> before_change;
};

// Opens the file for writing without cutting it, makes sure it is still the
// file `checked` is open on (the same device and inode; else "file changed
// while saving"), and takes the exclusive lock every save of this program
// takes (document_lock.hpp), waiting for another's as `steps.wait` says
// (given up: kHeldByAnotherText, the file unchanged). Once locked the path
// must still name that file and the file must still hold `old_bytes`, else
// the file changed on disk (kFileChangedOnDisk, unchanged). It then takes
// room for the new length before any byte of it changes (blocks reserved
// without changing its size; where the file system cannot reserve them,
// the part past the old end written first), makes the file as long as the
// longer of the two (so that another program appending meanwhile writes
// past what this write covers), writes the bytes from its start, looking
// before each piece that the file has the length this write gave it, cuts
// it to their length, syncs it, and reads it back to confirm it holds the
// new bytes. A full disk so fails before the file changes. Should a step
// fail, `old_bytes` are written back, the file cut to their length and
// synced; where that fails too, the failure tells what the file holds, read
// through `checked`. Where the file's length or bytes show another writer,
// the file is left as it stands (changed_by_another).
std::expected<void, InPlaceFailure> write_in_place(const std::filesystem::path& target, const UniqueFd& checked,
                                                   std::span<const ByteView> bytes,
                                                   std::span<const ByteView> old_bytes,
                                                   const InPlaceSteps& steps = {});

// Whether a failed rename over the target means that the system refuses
// the replacement here (permissions, a sticky folder, a mount point, another
// device), so that writing in place may still succeed.
bool rename_refused(const IoError& error);

}  // namespace vt
