#include "editor/files/recovery_offer.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/local_time.hpp"
#include "base/text_display.hpp"
#include "document/files/own_file.hpp"
#include "document/files/recovery_files.hpp"
#include "document/files/save_notice.hpp"
#include "document/files/save_with_backup.hpp"
#include "document/history/history.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/save_document.hpp"

namespace vt {

namespace {

std::string shown(const std::filesystem::path& path) { return display_safe(path.native()); }

// The first refusal, and how many more there are.
std::string refusals_text(const std::vector<RefusedFile>& snapshots, const std::vector<RefusedFile>& records) {
    const std::size_t count = snapshots.size() + records.size();
    if (count == 0) return {};
    const bool record = !records.empty();
    const RefusedFile& first = record ? records.front() : snapshots.front();
    std::string text =
        fmt::format(fmt::runtime(record ? kRecordRefusedText : kSnapshotRefusedText), shown(first.path), first.reason);
    if (count > 1) text += fmt::format(" (and {} more)", count - 1);
    return text;
}

// The newest record that matters: the document is neither as it was
// before nor as the save would have left it, nor written since. Those
// written since are named in `past`.
std::optional<InterruptedSave> newest_interrupted(std::vector<InterruptedSave> saves, std::string& past) {
    std::optional<InterruptedSave> newest;
    timespec newest_time{};
    for (InterruptedSave& save : saves) {
        if (save.written_since && past.empty()) {
            past = fmt::format(fmt::runtime(kWrittenSinceText), local_time_text(save.began),
                               local_time_text(*save.written_since), shown(save.backup));
        }
        if (!save.mixed()) {
            // The write had not begun, or ended whole, or the document was
            // written whole since: nothing to ask.
            remove_past_record(save);
            continue;
        }
        struct stat status {};
        (void)::lstat(save.record.c_str(), &status);
        const timespec& time = status.st_mtim;
        if (!newest || time.tv_sec > newest_time.tv_sec ||
            (time.tv_sec == newest_time.tv_sec && time.tv_nsec > newest_time.tv_nsec)) {
            newest = std::move(save);
            newest_time = time;
        }
    }
    return newest;
}

// Other users' interrupted saves of the document, as one warning.
std::string others_text(const std::vector<OthersInterruptedSave>& saves) {
    if (saves.empty()) return {};
    std::string text = interrupted_by_other_text(saves.back());
    if (saves.size() > 1) text += fmt::format(" (and {} more)", saves.size() - 1);
    return text;
}

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// When the snapshot was taken, and when the document was last written if
// that came after.
void date_snapshot(mode::Recovery& offer, const std::optional<std::filesystem::path>& path) {
    struct stat snapshot {};
    if (::stat(offer.snapshot.c_str(), &snapshot) != 0) return;
    offer.snapshot_taken = local_time_text(snapshot.st_mtim);
    struct stat document {};
    if (path && ::stat(path->c_str(), &document) == 0 && earlier(snapshot.st_mtim, document.st_mtim)) {
        offer.document_written = local_time_text(document.st_mtim);
    }
}

// The warnings joined: "; " between those that are there.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += "; ";
        text += part;
    }
    return text;
}

}  // namespace

bool has_interrupted_save(const std::filesystem::path& document) {
    const InterruptedSaves saves = find_interrupted_saves(document);
    return std::ranges::any_of(saves.found, [](const InterruptedSave& save) { return save.mixed(); });
}

void offer_recovery(EditorState& state, const std::optional<std::filesystem::path>& path, std::string unopened) {
    state.recovery_file = recovery_path(path);
    mode::Recovery offer;
    std::vector<RefusedFile> refused_records;
    std::string others;
    std::string past;
    if (path) {
        InterruptedSaves saves = find_interrupted_saves(*path);
        refused_records = std::move(saves.refused);
        offer.interrupted = newest_interrupted(std::move(saves.found), past);
        others = others_text(find_others_interrupted_saves(*path));
    }
    std::vector<RefusedFile> refused_snapshots;
    if (auto listing = scan_recovery_files(path)) {
        refused_snapshots = std::move(listing->refused);
        if (!listing->offered.empty()) {
            state.recovery_offer = listing->offered.front();
            offer.snapshot = listing->offered.front();
            date_snapshot(offer, path);
        }
    }
    const std::string refusals = refusals_text(refused_snapshots, refused_records);
    std::string question;
    if (offer.interrupted) {
        offer.unopened = std::move(unopened);
        question = fmt::format(fmt::runtime(kInterruptedSaveText), shown(offer.interrupted->backup));
    }
    const std::string warnings = joined({question, past, others, refusals});
    if (!warnings.empty()) {
        state.status = warnings;
        state.status_warns = true;
    }
    if (offer.interrupted || !offer.snapshot.empty()) state.mode = std::move(offer);
}

std::expected<void, std::string> restore_interrupted_save(EditorState& state, const InterruptedSave& save) {
    if (!state.file_path) return std::unexpected(std::string("No filename"));
    const std::filesystem::path path = *state.file_path;
    const auto failed = [&](std::string_view why) {
        return std::unexpected(
            fmt::format(fmt::runtime(kRestoreFailedText), fmt::format("{}: {}", shown(save.backup), why)));
    };
    auto bytes = read_own_file(save.backup);
    if (!bytes) return failed(bytes.error().text());
    // Nothing is written over the document that does not open as one.
    auto loaded = load_editor_bytes(path, *bytes);
    if (!loaded) return failed(loaded.error().message());
    std::optional<std::vector<ByteView>> expected;
    if (state.disk_bytes && path == state.disk_path) expected = state.disk_bytes->stretches();
    // Saved as any other version of the document (what it holds now is
    // kept in a backup too); should this save be interrupted as well, its
    // record still names the version before the first.
    const ByteView restored(*bytes);
    auto written = restore_with_backup(path, Stretches(&restored, 1),
                                       expected ? std::optional<Stretches>(*expected) : std::nullopt, save.backup,
                                       waiting_for_lock(state, path));
    if (!written) return std::unexpected(fmt::format(fmt::runtime(kRestoreFailedText), written.error().message));
    state.disk_bytes = DiskBytes(std::move(*bytes));
    state.disk_path = path;
    state.source_is_wp6 = loaded->file.major_version == 2;
    loaded->document.modified = false;
    replace_open_document(state, std::move(*loaded));
    clear_history(state.history);
    mark_saved(state.history, open_document(state));
    state.cursor = 0;
    state.block_anchor.reset();
    state.status = fmt::format(fmt::runtime(kRestoredText), shown(path), shown(save.backup));
    return {};
}

void keep_interrupted_save(EditorState& state, const mode::Recovery& dialog) {
    if (dialog.unopened.empty()) {
        const std::filesystem::path backup = dialog.interrupted ? dialog.interrupted->backup : std::filesystem::path();
        state.status = fmt::format(fmt::runtime(kOpenedAsItIsText), shown(backup));
        return;
    }
    state.status = fmt::format(fmt::runtime(kNotOpenedText), shown(state.file_path.value_or("")), dialog.unopened);
    state.file_path.reset();
    state.disk_bytes.reset();
    state.disk_path.clear();
    state.recovery_file = recovery_path(std::nullopt);
}

std::expected<LoadedDocument, std::string> open_snapshot(const std::filesystem::path& snapshot) {
    auto file = open_own_file(snapshot);
    if (!file) {
        return std::unexpected(fmt::format(fmt::runtime(kSnapshotRefusedText), shown(snapshot), file.error().text()));
    }
    // Its cost is judged as it is read: one that would not fit is not read
    // whole first.
    auto loaded = load_editor_file(snapshot, file->get());
    if (!loaded) return std::unexpected(loaded.error().message());
    return std::move(*loaded);
}

}  // namespace vt
