// Writing a document over its own file, for the saves that cannot replace
// it by a rename (a folder this user may not write, another user's file in
// a sticky folder, a file mounted on its own, an owner that a new file
// could not keep). The caller has made the backup first.
#pragma once

#include <filesystem>
#include <span>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// Opens the file for writing without cutting it, makes sure it is still the
// file `checked` is open on (the same device and inode; else "file changed
// while saving"), writes the bytes from its start, cuts it to their length
// and syncs it.
IoResult<void> write_in_place(const std::filesystem::path& target, const UniqueFd& checked,
                              std::span<const ByteView> bytes);

// Whether a failed rename over the target means that the system refuses
// the replacement here (permissions, a sticky folder, a mount point, another
// device), so that writing in place may still succeed.
bool rename_refused(const IoError& error);

}  // namespace vt
