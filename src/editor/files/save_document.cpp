#include "editor/files/save_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "base/pages_ahead.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "document/files/recovery_files.hpp"
#include "document/files/save_with_backup.hpp"
#include "document/history/history.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/changed_stretch.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/files/saved_file_check.hpp"
#include "editor/workers/worker_start.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

namespace {

std::string_view format_suffix(bool markdown, SaveTarget target) {
    if (markdown) return kMarkdownSaveSuffix;
    return target == SaveTarget::Wp60 ? " (WP 6.0)" : " (WP 5.1)";
}

// A file's name as Exit names it: the last component, display-safe.
std::string path_name(const std::filesystem::path& path) { return display_safe(utf8_lossy(path.filename().native())); }

// Removes a recovery file; one that is already gone is fine.
std::expected<void, std::string> remove_recovery(const std::filesystem::path& path) {
    if (path.empty()) return {};
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected(IoError::from_errno(errno).message);
}

}  // namespace

DiskBytes bytes_to_write(const Document& document, const WpFile& encoded, bool markdown, std::string& left_out) {
    if (markdown) {
        left_out = markdown_left_out_parts(document);
        const std::string text = export_markdown(document);
        return DiskBytes(Bytes(text.begin(), text.end()));
    }
    if (auto stretches = wp_file_disk_bytes(encoded)) return std::move(*stretches);
    return DiskBytes(wp_file_bytes(encoded));
}

SaveTarget save_target(const EditorState& state, bool markdown) {
    if (markdown) return state.document.file.major_version == 2 ? SaveTarget::Wp60 : SaveTarget::Wp51;
    if (state.save_format == 2) return state.source_is_wp6 ? SaveTarget::Wp60 : SaveTarget::Wp51;
    return state.save_format == 1 ? SaveTarget::Wp60 : SaveTarget::Wp51;
}

SavePolicy save_policy(const EditorState& state, bool markdown) {
    return markdown || state.unicode_saves ? SavePolicy::UnicodeAndOriginals : SavePolicy::NativeOnly;
}

std::string_view saved_format_suffix(bool markdown, SaveTarget target) { return format_suffix(markdown, target); }

LockWait waiting_for_lock(EditorState& state, const std::filesystem::path& path) {
    if (!state.lock_wait) return {};
    return [&state, name = path_name(path), told = false]() mutable {
        if (!told) {
            state.status = fmt::format(fmt::runtime(kWaitingForLock), name);
            told = true;
        }
        return state.lock_wait();
    };
}

void adopt_saved_document(EditorState& state, LoadedDocument saved, std::optional<EditedStretch> changed) {
    const Document& before = open_document(state);
    const std::size_t count_before = before.elements.size();
    const std::uint64_t revision_before = before.revision();
    saved.document.modified = false;
    // Undo records hold element positions: they stay valid only while the
    // decoded list has as many elements as the one they were recorded on.
    const bool history_kept = saved.document.elements.size() == count_before;
    if (!history_kept) clear_history(state.history);
    // Read back as it was, the document stays in the state the history
    // knows; in another form it is a state of its own.
    const bool same_form = changed && changed->removed == 0 && changed->inserted == 0 &&
                           saved.document.initial_codes == before.initial_codes;
    if (changed && saved.document.initial_codes == before.initial_codes) {
        // The caches keep what lies outside the changed stretch: a long
        // document is not laid out and paginated again after every save.
        const std::uint64_t revision = before.revision();
        state.document = std::move(saved);
        state.change_log.note(revision, open_document(state).revision(), *changed);
    } else {
        replace_open_document(state, std::move(saved));
    }
    if (same_form) {
        follow_replacement(state.history, revision_before, open_document(state));
    } else if (history_kept) {
        follow_new_state(state.history, open_document(state));
    }
    mark_saved(state.history, open_document(state));
    state.cursor = std::min(state.cursor, open_document(state).elements.size());
    if (state.block_anchor) state.block_anchor = std::min(*state.block_anchor, open_document(state).elements.size());
}

bool save_would_replace(const EditorState& state, const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return !(state.disk_bytes && path == state.disk_path);
}

namespace {

std::expected<SaveDurability, std::string> save_as_it_goes(EditorState& state, const std::optional<Bytes>& replacing);

}  // namespace

std::expected<SaveDurability, std::string> save_document(EditorState& state, const std::optional<Bytes>& replacing) {
    // Memory running out in a save (near a cap) fails the save, not the
    // session: the document stays open, as it was.
    try {
        return save_as_it_goes(state, replacing);
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string(kSaveOutOfMemory));
    } catch (const std::system_error& error) {
        // A thread of the save's that could not be started, or a call that
        // gives the system's error as an exception.
        return std::unexpected(
            fmt::format("{}; the document is still open", IoError::from_errno(error.code().value()).message));
    }
}

namespace {

std::expected<SaveDurability, std::string> save_as_it_goes(EditorState& state, const std::optional<Bytes>& replacing) {
    if (!state.file_path) return std::unexpected(std::string(kNoFilename));
    const std::filesystem::path path = *state.file_path;
    const bool markdown = is_markdown_path(path);
    const Document& current = open_document(state);
    const SaveTarget target = save_target(state, markdown);
    const SavePolicy policy = save_policy(state, markdown);

    // The user waits for this encode: its pages are faulted in ahead.
    auto saved = [&] {
        const ScopedPagesAhead ahead;
        return save_as_format(current, state.document.file, target, policy);
    }();
    if (!saved) return std::unexpected(saved.error().message());
    // In the document's own WP 5.1 form the bytes are the document's
    // encoding: the editor keeps the document it has, and the written bytes
    // are read back on a thread of their own once "Saved" is shown. Any
    // other form is decoded here, and its decoded form is taken over.
    const bool keeps_document = target == SaveTarget::Wp51 && state.document.file.major_version == 0;
    std::expected<WpFile, Wp5HeaderError> parsed = std::move(*saved);
    // Kept, the file stays as the encoder left it (its new area beside the
    // stored prefix); decoded, it is built and read again first.
    if (!keeps_document && parsed->replacement) parsed = parse_wp_file(wp_file_bytes(std::move(*parsed)));
    if (!parsed) return std::unexpected(parsed.error().message());
    std::optional<Document> decoded;
    std::optional<EditedStretch> changed;
    if (!keeps_document) {
        auto decoding = decode_document(*parsed);
        if (!decoding) return std::unexpected(decoding.error().message());
        resolve_graphics(decoding->elements, document_pictures(current.elements), target == SaveTarget::Wp60);
        // Worked out before the write, so that nothing long is left between
        // the file being in place and "Saved".
        changed = changed_stretch(current.elements, decoding->elements);
        decoded = std::move(*decoding);
    }

    // What the editor then expects on disk, made before the write: the
    // encoded file's own stretches, not joined, where they make the file.
    std::string left_out;
    std::optional<DiskBytes> written = bytes_to_write(current, *parsed, markdown, left_out);

    // A snapshot still being written must not bring the file back once it
    // is saved; one that is being written now ends before the save writes.
    stop_recovery_writes(state);

    std::optional<std::vector<ByteView>> expected;
    if (replacing) {
        expected.emplace(1, ByteView(*replacing));
    } else if (state.disk_bytes && path == state.disk_path) {
        expected = state.disk_bytes->stretches();
    }
    const std::vector<ByteView> new_bytes = written->stretches();
    UniqueFd replaced_file;
    SaveDetails details;
    // A worker of the save's that could not start, said after the outcome.
    std::string worker_note;
    auto result = save_with_backup(path, new_bytes, expected ? std::optional<Stretches>(*expected) : std::nullopt,
                                   &replaced_file, &details, waiting_for_lock(state, path));
    // A file in place whose folder was not synced holds what was written:
    // the editor takes it over as saved, and the status says what failed.
    if (!result && !details.folder_not_synced) {
        // A write in place that could not be undone left bytes of this
        // save's own: the next save expects them there.
        if (details.left_on_disk) {
            state.disk_bytes = DiskBytes(std::move(*details.left_on_disk));
            state.disk_path = path;
        }
        // The document is still only in memory: its snapshot starts again.
        start_recovery_snapshot(state);
        return std::unexpected(result.error().message);
    }

    // The save is on disk: the editor takes the file over, and the decoded
    // document where there is one. The bytes written are kept once, shared
    // by the expected disk content, the file and the read-back check.
    state.disk_bytes = *written;
    state.disk_path = path;
    if (keeps_document) {
        // A Markdown save reads back the WP form made alongside its text.
        DiskBytes wp_bytes = markdown ? DiskBytes(wp_file_bytes(*parsed)) : std::move(*written);
        state.document.file = std::move(*parsed);
        open_document(state).modified = false;
        mark_saved(state.history, open_document(state));
        if (auto checking = start_saved_file_check(state, std::move(wp_bytes), std::move(replaced_file)); !checking) {
            worker_note = fmt::format("; {}", worker_start_failure(kSaveCheckWorker, checking.error()));
        }
    } else {
        adopt_saved_document(state, LoadedDocument{std::move(*parsed), std::move(*decoded), {}}, changed);
    }
    if (!markdown) state.source_is_wp6 = target == SaveTarget::Wp60;
    state.save_format = 2;
    state.left_out_of_save =
        left_out.empty() ? std::string() : fmt::format("Left out of {}: {}", path_name(path), left_out);

    auto cleaned = remove_recovery(state.recovery_file);
    if (cleaned && state.found_recovery_file) cleaned = remove_recovery(*state.found_recovery_file);
    if (cleaned) {
        state.found_recovery_file.reset();
        state.recovery_file = recovery_path(state.file_path);
    }
    if (!result) {
        state.status = result.error().message + worker_note;
        return SaveDurability::FolderNotSynced;
    }
    if (!cleaned) {
        state.status = fmt::format("Saved; recovery cleanup failed: {}{}", cleaned.error(), worker_note);
        return SaveDurability::Synced;
    }
    if (left_out.empty()) {
        state.status = fmt::format("Saved {}{}", display_safe(path.string()), format_suffix(markdown, target));
    } else {
        // What the file lacks takes the lossy note's place, which would push
        // it off the status line.
        state.status = fmt::format("Saved {}; {}{}", display_safe(path.string()), kMarkdownLeftOut, left_out);
    }
    // A backup away from the document is named, so that the user finds it;
    // one that could not be kept, with why.
    if (details.backup_elsewhere && *result) {
        state.status += fmt::format("; backup in {}", display_safe(result->value().native()));
    }
    if (!details.no_backup.empty()) state.status += fmt::format("{}{}", kNoBackupKept, details.no_backup);
    state.status += worker_note;
    return SaveDurability::Synced;
}

}  // namespace

void save_in_place(EditorState& state) {
    if (auto saved = save_document(state); !saved) report_save_failure(state, state.file_path, saved.error());
}

}  // namespace vt
