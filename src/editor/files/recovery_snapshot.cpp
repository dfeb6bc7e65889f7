#include "editor/files/recovery_snapshot.hpp"

#include <fmt/format.h>

#include "editor/core/document_edits.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"

namespace vt {

namespace {

bool wants_snapshot(const EditorState& state) { return open_document(state).modified || state.subdocument_edit; }

RecoveryKey key_of(const EditorState& state) {
    return RecoveryKey{state.document_generation, open_document(state).revision(), state.recovery_file};
}

// The snapshot's own copies: the document's shares the element store's
// leaves with the open document.
RecoveryJob job_of(const EditorState& state) {
    return RecoveryJob{document_snapshot(state), state.document.file, key_of(state)};
}

void report(EditorState& state, const RecoveryOutcome& outcome) {
    if (!outcome) state.status = fmt::format("Recovery snapshot failed: {}", outcome.error());
}

}  // namespace

Document document_snapshot(const EditorState& state) { return fold_open_subdocument(state); }

void start_recovery_snapshot(EditorState& state) {
    poll_recovery_snapshot(state);
    if (!wants_snapshot(state)) return;
    if (!state.recovery_writer) state.recovery_writer = std::make_unique<RecoveryWriter>();
    if (state.recovery_writer->busy()) return;
    state.recovery_writer->start(job_of(state));
}

bool poll_recovery_snapshot(EditorState& state) {
    if (!state.recovery_writer) return false;
    const auto outcome = state.recovery_writer->take_finished();
    if (!outcome || *outcome) return false;
    report(state, *outcome);
    return true;
}

void write_recovery_snapshot(EditorState& state) {
    if (!wants_snapshot(state)) return;
    RecoveryWriter* writer = state.recovery_writer.get();
    if (writer && writer->writing_key() == key_of(state)) {
        if (const auto outcome = writer->wait()) report(state, *outcome);
        return;
    }
    report(state, writer ? writer->write_now(job_of(state)) : write_recovery_job(job_of(state)));
}

void stop_recovery_writes(EditorState& state) {
    if (state.recovery_writer) state.recovery_writer->stop_writes();
}

}  // namespace vt
