// Recovery snapshots: hidden files beside a document that hold its unsaved
// state, ".{name}.ru51-recovery-{stamp}.wp".
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "base/io_error.hpp"

namespace vt {

// The path of a new snapshot of this process for the document (an untitled
// one is named "UNTITLED.WP" in the current folder).
std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document);

// The document's snapshots in its folder, newest first by modification
// time, equal times in the reverse of the listing order. Only regular files count (also through a
// symbolic link).
IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document);

}  // namespace vt
