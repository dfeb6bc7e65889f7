#include "editor/files/save_failure.hpp"

#include <fmt/format.h>

#include <string>

#include "base/text_display.hpp"

namespace vt {

void report_save_failure(EditorState& state, const std::optional<std::filesystem::path>& path,
                         std::string_view error) {
    if (!path) {
        state.status = fmt::format("{}{}", kSaveFailedPrefix, error);
        return;
    }
    const std::string named = display_safe(path->native());
    if (error.starts_with(named + ": ")) {
        state.status = fmt::format("{}{}", kSaveFailedPrefix, error);
    } else {
        state.status = fmt::format("{}{}: {}", kSaveFailedPrefix, named, error);
    }
}

void report_snapshot_failure(EditorState& state, std::string_view error) {
    if (!state.status.starts_with(kSaveFailedPrefix)) {
        state.status = fmt::format("{}{}", kSnapshotFailedPrefix, error);
        return;
    }
    // The save's own failure stays in front.
    const std::size_t added = state.status.rfind(kSnapshotFailedAfterSave);
    if (added != std::string::npos) state.status.resize(added);
    state.status += fmt::format("{}{}", kSnapshotFailedAfterSave, error);
}

}  // namespace vt
