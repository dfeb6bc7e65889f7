// Recovery snapshots: hidden files beside a document that hold its unsaved
// state, ".{name}.ru51-recovery-{stamp}.wp", or, where the document's
// folder takes no file from this user or others may write it, files of the
// user's own recovery folder (recovery_place.hpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/io_error.hpp"

namespace vt {

// The path of a new snapshot of this process for the document (an untitled
// one is named "UNTITLED.WP" in the current folder), in the place
// recovery_place gives; an empty path where there is none (a folder others
// may write, and no state folder: no_recovery_place_text): snapshots of the
// document are then off.
std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document);

// A file named like a companion of the document that is not taken, and why
// (own_file.hpp's texts, or the system's error).
struct RefusedFile {
    std::filesystem::path path;
    std::string reason;
    friend bool operator==(const RefusedFile&, const RefusedFile&) = default;
};

struct RecoveryListing {
    // Newest first by modification time, equal times in the reverse of the
    // listing order.
    std::vector<std::filesystem::path> offered;
    std::vector<RefusedFile> refused;
};

// The document's snapshots beside it (not in a folder others may write)
// and in the user's own recovery folder.
// Only a regular file with no other name, of this user, not dated after
// now, reached without a symbolic link is offered (own_file.hpp); any other
// file named so is refused. An error when the document's folder cannot be
// listed and the own folder offers nothing.
IoResult<RecoveryListing> scan_recovery_files(const std::optional<std::filesystem::path>& document);

// The offered snapshots alone.
IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document);

// Removes the temporary files of the document's snapshots whose writer has
// ended, in both places.
void remove_ended_recovery_temporaries(const std::filesystem::path& document);

}  // namespace vt
