// A backup made as a second name of the file it keeps. A save never writes
// the old file again (the new one is moved over its name), so the second
// name holds the old bytes as they are, at no cost of time or disk.
#pragma once

#include <filesystem>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// Gives `backup` (a new name in an existing folder) to the open file, after
// its bytes are synced, and syncs the folder so that the name survives a
// crash. Only a regular file of this user with no other name is linked:
// gives false, with nothing made, for any other file, and where the file
// system or the system refuse the link (the caller then writes a copy). A
// failed folder sync is an error, the new name removed again.
IoResult<bool> link_backup(const UniqueFd& file, const std::filesystem::path& backup);

// After the save moved the new file over the document: a backup that is
// now the old file's only name gets the mode of a backup written as a copy
// (0600), so that the document's readers do not keep reading old versions.
void settle_linked_backup(const UniqueFd& file);

}  // namespace vt
