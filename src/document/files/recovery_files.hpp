// Recovery snapshots: hidden files beside a document that hold its unsaved
// state, ".{name}.ru51-recovery-{stamp}.wp".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/io_error.hpp"

namespace vt {

// The path of a new snapshot of this process for the document (an untitled
// one is named "UNTITLED.WP" in the current folder).
std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document);

// The beginning of the names of the document's snapshots:
// ".{stem}.ru51-recovery-".
std::string recovery_file_prefix(const std::optional<std::filesystem::path>& document);

// The document's snapshots in its folder, newest first by modification
// time, equal times in the reverse of the listing order. Only regular files
// count (also through a symbolic link), of this user (the link too), and
// none dated later than now.
IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document);

}  // namespace vt
