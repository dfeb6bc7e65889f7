// Filling lualatex's font cache before a first typesetting run. Loading the
// export's faces into an empty cache (luaotfload's name database, then each
// face's tables, a large CJK face among them) can take longer than a
// typesetting run is given to write its first line; it is done as a step of
// its own, under a generous limit, and the folder is marked filled.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/io_error.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/child_command.hpp"
#include "export/process/tool_limits.hpp"

namespace vt {

// What the user is told while the step runs.
inline constexpr std::string_view kBuildingFontCacheMessage = "Building the font cache for PDF output";

// The file that marks a filled cache folder.
inline constexpr std::string_view kFilledMarker = "filled";

// The font cache a run uses: the user's shared one when there is one, else
// the work folder's own "tex-cache".
std::filesystem::path tex_cache_for(const std::filesystem::path& work);

// True when the cache folder has not been filled yet.
bool font_cache_needs_filling(const std::filesystem::path& cache);
// The same for the user's shared cache (true without one: every run fills
// its own).
bool font_cache_needs_filling();

// lualatex as a run in the work folder starts it on a source there, with
// the cache in both of its variables.
ChildCommand lualatex_command(const std::filesystem::path& work, const std::filesystem::path& source,
                              const std::filesystem::path& cache);

// Typesets a one-line source with the export's faces in the work folder
// under the font-cache limit and marks the cache filled when lualatex
// succeeds. Fails with the runner's error (cancelled, limit, start); a
// failing lualatex is left to the typesetting run to report.
IoResult<void> fill_font_cache(const std::filesystem::path& work, const std::filesystem::path& cache,
                               const ToolLimits& limits, const CancelFlag& cancel);

}  // namespace vt
