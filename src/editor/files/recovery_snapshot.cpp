#include "editor/files/recovery_snapshot.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "document/files/recovery_place.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"
#include "editor/workers/recovery_writer.hpp"
#include "editor/workers/worker_start.hpp"

namespace vt {

namespace {

// The snapshot thread's handle. Snapshots are told apart by their key (the
// document's generation and revision, which are unique in the process, and
// the snapshot's path).
RecoveryWriter& writer() { return recovery_writer(); }

bool wants_snapshot(const EditorState& state) { return open_document(state).modified || state.subdocument_edit; }

RecoveryKey key_of(const EditorState& state) {
    return RecoveryKey{state.document_generation, open_document(state).revision(), state.recovery_file};
}

// The snapshot's own copies: the document's shares the element store's
// leaves with the open document.
RecoveryJob job_of(const EditorState& state) {
    return RecoveryJob{document_snapshot(state), state.document.file, key_of(state)};
}

// Whether this very state is on disk already (it is not written twice).
bool already_written(const RecoveryKey& key) {
    std::error_code error;
    return writer().last_written() == key && std::filesystem::is_regular_file(key.path, error);
}

// A failure is shown once while it repeats (every 30 seconds it would take
// the status line from whatever the user is doing), except after a failed
// save's status, which always says it.
void report(EditorState& state, const RecoveryOutcome& outcome) {
    if (!outcome) {
        if (outcome.error() == state.snapshot_failure_shown && !state.status.starts_with(kSaveFailedPrefix)) return;
        state.snapshot_failure_shown = outcome.error();
        report_snapshot_failure(state, outcome.error());
        return;
    }
    state.snapshot_failure_shown.clear();
    if (!outcome->empty()) report_snapshot_incomplete(state, *outcome);
}

// Without a place for the document's snapshots nothing is written; the
// status says so the first time one would be.
bool snapshots_off(EditorState& state) {
    if (!state.recovery_file.empty()) return false;
    if (!state.snapshots_off_told) {
        state.snapshots_off_told = true;
        report_snapshot_failure(state, fmt::format("{}{}", kSnapshotsOffText, no_recovery_place_text()));
    }
    return true;
}

// The outcome of the finished (or, waiting, of the running) snapshot,
// reported when it was this document's; whether a failure (or what it lacks) was reported.
bool take_outcome(EditorState& state, bool wait) {
    RecoveryWriter& w = writer();
    const std::optional<RecoveryKey> key = w.job_key();
    if (!key) return false;
    const auto outcome = wait ? w.wait() : w.take_finished();
    if (!outcome || key->path != state.recovery_file) return false;
    if (*outcome && (*outcome)->empty()) {
        // A failure after this success is a new one, told again.
        state.snapshot_failure_shown.clear();
        return false;
    }
    report(state, *outcome);
    return true;
}

// The WP header's magic and the offset of its major version (2: WP 6.x).
constexpr std::array<std::uint8_t, 4> kWpMagic{0xFF, 0x57, 0x50, 0x43};
constexpr std::size_t kMajorVersionAt = 10;

}  // namespace

Document document_snapshot(const EditorState& state) { return fold_open_subdocument(state); }

void start_recovery_snapshot(EditorState& state) {
    poll_recovery_snapshot(state);
    if (!wants_snapshot(state) || snapshots_off(state)) return;
    if (writer().busy()) return;
    if (already_written(key_of(state))) return;
    const auto started = writer().start(job_of(state), state.worker_starter);
    if (started) return;
    // No thread (no memory for its stack): the snapshot is written here, now,
    // and the thread is tried again for the next one.
    const std::string before = state.status;
    write_recovery_snapshot(state);
    const std::string failure = worker_start_failure(kRecoveryWorker, started.error());
    state.status =
        state.status == before ? failure + std::string(kSnapshotWrittenWithoutWorker) : failure + "; " + state.status;
}

bool poll_recovery_snapshot(EditorState& state) { return take_outcome(state, false); }

void wait_for_recovery_snapshot(EditorState& state) { (void)take_outcome(state, true); }

void wait_until_recovery_snapshot_written() { writer().wait_until_done(); }

void write_recovery_snapshot(EditorState& state) {
    if (!wants_snapshot(state) || snapshots_off(state)) return;
    const RecoveryKey key = key_of(state);
    if (writer().writing_key() == key) {
        wait_for_recovery_snapshot(state);
        // A job that ran out of memory, or failed otherwise, is followed
        // by a write here: the end must not rest on it.
        if (already_written(key)) return;
    }
    if (already_written(key)) return;
    // Encoded straight from the open document and file, not from copies.
    if (!state.subdocument_edit) {
        report(state, writer().write_now(open_document(state), state.document.file, key));
        return;
    }
    report(state, writer().write_now(document_snapshot(state), state.document.file, key));
}

bool recovery_snapshot_written(const EditorState& state) { return already_written(key_of(state)); }

void stop_recovery_writes(EditorState& state) {
    if (writer().job_key() && writer().job_key()->path == state.recovery_file) writer().stop_writes();
}

bool document_file_is_wp6(const std::optional<std::filesystem::path>& path) {
    if (!path) return false;
    auto opened = open_for_reading(*path);
    if (!opened) return false;
    std::array<std::uint8_t, kMajorVersionAt + 1> header{};
    std::size_t have = 0;
    while (have < header.size()) {
        const ssize_t got = ::read(opened->get(), header.data() + have, header.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return std::equal(kWpMagic.begin(), kWpMagic.end(), header.begin()) && header[kMajorVersionAt] == 2;
}

}  // namespace vt
