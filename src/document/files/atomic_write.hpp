// Writing a file so that a crash leaves either the old file or the new one:
// a hidden temporary file beside the target, made durable, then renamed over
// the target.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <span>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Writes the bytes to ".{name}.ru51-tmp-{writer stamp}" in the target's
// folder (mode 0600; when the target exists, its owner and group where the
// system allows it, and its permission bits, but set-user-id and
// set-group-id only when both owner and group are kept), syncs and
// closes it, renames it over the target and syncs the folder. A target that
// exists and is not a regular file, links followed (a device, a FIFO, a
// folder), is refused before anything is created ("{path}: not a regular
// file"). On failure the temporary file is removed and the target is
// untouched; only a failed folder sync is reported after the target was
// replaced.
IoResult<void> write_atomically(const std::filesystem::path& target, ByteView bytes);
// The same for a file made of stretches of bytes written one after another.
IoResult<void> write_atomically(const std::filesystem::path& target, std::span<const ByteView> stretches);

// write_own_file (below) for a large file this program does not read
// again (a backup): written past the page cache where the file system
// allows it, so that it costs the disk's time but no cached copy.
IoResult<void> write_atomically_uncached(const std::filesystem::path& target, std::span<const ByteView> stretches);

// Lets a write give way to a later write of the same target: `stopped` is
// read under `lock` between pieces of the data, before the sync and right
// before the rename, which is made with `lock` still held. Once it is set
// the write ends at the next of those points with the error ECANCELED, its
// temporary file removed and the target untouched; so after setting it
// under the lock nothing of this write can reach the target any more.
struct YieldingWrite {
    std::mutex& lock;
    const bool& stopped;
};

// write_atomically for a file of the program's own (a recovery snapshot, a
// backup), giving way as above when `yield` is given: the new file is this
// user's with mode 0600 whatever stands at the target's name, and takes
// over nothing of it (no owner, group or mode).
IoResult<void> write_own_file(const std::filesystem::path& target, std::span<const ByteView> stretches,
                              const YieldingWrite* yield = nullptr);

// write_atomically in two halves, for a caller with more to do before the
// target may be replaced: prepare_replacement makes the same checks and
// writes, syncs and closes the temporary file; move_into_place then renames
// it over the target and syncs the folder. Dropped before that, the
// temporary file is removed and the target is untouched. The new file also
// gets the target's access control list and user attributes (keeps_access
// tells whether it has them all).
class PreparedReplacement {
  public:
    PreparedReplacement(std::filesystem::path target, std::filesystem::path temporary, bool keeps_access);
    PreparedReplacement(PreparedReplacement&& other) noexcept;
    PreparedReplacement& operator=(PreparedReplacement&&) = delete;
    PreparedReplacement(const PreparedReplacement&) = delete;
    PreparedReplacement& operator=(const PreparedReplacement&) = delete;
    ~PreparedReplacement();

    // At most once; the temporary file is gone afterwards either way.
    IoResult<void> move_into_place();
    // Whether the new file has the target's owner and group, its access
    // control list and its user attributes (copy_access_attributes).
    bool keeps_access() const { return keeps_access_; }
    // Whether move_into_place renamed it over the target (its failure then
    // was the folder's sync).
    bool renamed() const { return renamed_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool keeps_access_ = true;
    bool renamed_ = false;
};
IoResult<PreparedReplacement> prepare_replacement(const std::filesystem::path& target, ByteView bytes);
IoResult<PreparedReplacement> prepare_replacement(const std::filesystem::path& target,
                                                  std::span<const ByteView> stretches);

// The same for a target that must not exist: a name that exists (a dangling
// symbolic link too) is the system's already-exists error before anything
// is created, and the final rename refuses to replace a file that appeared
// meanwhile (the same error, the temporary file removed), so a new file
// never overwrites another one. The file is created with the given mode
// (before the process's file-creation mask).
IoResult<void> write_atomically_new(const std::filesystem::path& target, ByteView bytes, mode_t mode = 0600);
IoResult<void> write_atomically_new(const std::filesystem::path& target, std::span<const ByteView> stretches,
                                    mode_t mode = 0600);

}  // namespace vt
