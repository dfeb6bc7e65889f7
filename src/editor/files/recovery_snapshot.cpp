#include "editor/files/recovery_snapshot.hpp"

#include <fmt/format.h>

#include "document/files/atomic_write.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"

namespace vt {

Document document_snapshot(const EditorState& state) { return fold_open_subdocument(state); }

void write_recovery_snapshot(EditorState& state) {
    if (!open_document(state).modified && !state.subdocument_edit) return;
    auto encoded = encode_for_save(document_snapshot(state), state.document.file, SavePolicy::UnicodeAndOriginals);
    if (!encoded) {
        state.status = fmt::format("Recovery snapshot failed: {}", encoded.error().message());
        return;
    }
    const Bytes bytes = wp_file_bytes(std::move(*encoded));
    if (auto written = write_atomically(state.recovery_file, bytes); !written) {
        state.status = fmt::format("Recovery snapshot failed: {}", written.error().message);
    }
}

}  // namespace vt
