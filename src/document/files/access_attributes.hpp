// Who may read or write a file beyond its owner, group and mode bits: its
// access control list and the attributes its users set, carried over to the
// new file that takes its place.
#pragma once

#include <filesystem>

namespace vt {

// Gives the file open at `to` the access control list of `from` (none when
// `from` has none, an inherited one removed) and its user attributes
// ("user.*"); the system's own attributes ("security.*", "trusted.*") are
// left to it. Gives false when any of them could not be read or set, or when
// `from` holds another kind of access control list ("system.*") that cannot
// be carried over: the new file would then not grant what `from` grants.
bool copy_access_attributes(const std::filesystem::path& from, int to);

}  // namespace vt
