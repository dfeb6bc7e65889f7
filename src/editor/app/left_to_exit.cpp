#include "editor/app/left_to_exit.hpp"

#include <utility>

#include "editor/core/editor_state.hpp"

namespace vt {

namespace {

struct LeftToExit {
    LoadedDocument document;
    std::optional<DiskBytes> disk_bytes;
    History history;
    std::optional<SubdocumentEdit> subdocument_edit;
    Document block_buffer;
    std::vector<Document> deletions;
    Document last_search;
    LayoutCache layout_cache;
    PageLayoutCache page_layout_cache;
    ChangeLog change_log;
};

// Reachable until the end, so that it is neither freed nor taken for a leak.
LeftToExit* left_to_exit = nullptr;

}  // namespace

void leave_to_process_exit(EditorState& state) {
    auto* kept = new LeftToExit{std::move(state.document),          std::exchange(state.disk_bytes, std::nullopt),
                                std::move(state.history),           std::exchange(state.subdocument_edit, std::nullopt),
                                std::move(state.block_buffer),      std::move(state.deletions),
                                std::move(state.last_search),       std::move(state.layout_cache),
                                std::move(state.page_layout_cache), std::move(state.change_log)};
    // A process that runs the editor twice frees the first run's parts here
    // rather than lose them.
    delete std::exchange(left_to_exit, kept);
}

}  // namespace vt
