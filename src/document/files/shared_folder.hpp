// Whether someone else may add files to a document's folder. There the
// save's own files (records of writes under way, recovery snapshots,
// backups) are neither written nor read: anything of that name may have
// been put there by another user.
#pragma once

#include <filesystem>

namespace vt {

// Whether a user other than this one (root aside, who may write anywhere)
// may add or replace files in the folder: it is group- or world-writable
// (sticky or not), or another user's. A folder that cannot be looked at
// counts as shared; one that is not there does not.
bool others_may_write(const std::filesystem::path& folder);

// The reason given where the folder beside a document is passed over.
inline constexpr const char* kSharedFolderText = "other users may write its folder";

}  // namespace vt
