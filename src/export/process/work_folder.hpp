// Private temporary folders: made exclusively with permission bits 0700 in
// the system temporary folder, named with the process id and the wall-clock
// time in nanoseconds.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

inline constexpr unsigned kPdfWorkFolderAttempts = 100;
inline constexpr std::string_view kPdfWorkFolderExhausted = "could not allocate a unique PDF work directory";

// TMPDIR when it is set and not empty, else "/tmp".
std::filesystem::path system_temporary_folder();

// Nanoseconds since the Unix epoch; none when the clock reads earlier.
std::optional<std::uint64_t> wall_clock_nanoseconds();

// Creates "ru51-pdf-{pid}-{nanoseconds}-{attempt}" in root for attempt 0 to
// 99: the first that does not exist yet. Only an already-exists failure
// tries the next number; after 100 of them the error is already-exists,
// "could not allocate a unique PDF work directory".
IoResult<std::filesystem::path> create_pdf_work_folder(const std::filesystem::path& root, pid_t pid,
                                                       std::uint64_t nanoseconds);

// Removes the folder with everything in it.
IoResult<void> remove_folder_tree(const std::filesystem::path& folder);

// The file that marks a work folder whose run is under way. A run that ends
// removes its folder, or keeps it for the user to look into (lualatex
// failed) without the mark; a folder still marked when its process no
// longer runs was left by a run killed on the way.
inline constexpr std::string_view kRunUnderWayMarker = "ru51-run-under-way";

// Marks the folder's run under way.
IoResult<void> mark_run_under_way(const std::filesystem::path& folder);
// Takes the mark away from a folder that is kept.
void keep_work_folder(const std::filesystem::path& folder);

// The names of the work folders: a PDF run's and a print preview's.
inline constexpr std::string_view kPdfWorkFolderPrefix = "ru51-pdf-";
inline constexpr std::string_view kPreviewFolderPrefix = "velloc-tessaron-preview-";
inline constexpr std::string_view kWorkFolderPrefixes[] = {kPdfWorkFolderPrefix, kPreviewFolderPrefix};

// Removes the work folders in root ("ru51-pdf-{pid}-…" and
// "velloc-tessaron-preview-{pid}-…", this user's) still marked under way
// whose process no longer runs. Failures are passed over;
// gives how many it removed.
std::size_t remove_abandoned_work_folders(const std::filesystem::path& root);

}  // namespace vt
