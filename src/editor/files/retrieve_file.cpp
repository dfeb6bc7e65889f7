#include "editor/files/retrieve_file.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "document/files/recovery_files.hpp"
#include "document/files/save_record.hpp"
#include "document/history/history.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/files/load_editor_document.hpp"

namespace vt {

namespace {

// Whether a listed packet holds what a merge would have to combine with
// the open document's: font names (7) or font records (15) of any length,
// or native graphics (8) whose picture count is not 0. A graphics packet
// whose count cannot be read counts as holding pictures.
bool holds_merge_entries(const WpFile& file, const PrefixIndexEntry& entry) {
    switch (entry.packet_type) {
        case kFontNamesPacket:
        case kFontRecordsPacket: return entry.length > 0;
        case kNativeGraphicsPacket: {
            if (entry.length == 0) return false;
            const auto count = read_u16le(file.bytes.view(), entry.offset);
            return !count || *count != 0;
        }
        default: return false;
    }
}

bool needs_merge(const WpFile& file) {
    return std::ranges::any_of(file.index.entries,
                               [&](const PrefixIndexEntry& entry) { return holds_merge_entries(file, entry); });
}

// Why the open document could not be saved once the retrieved one is in
// at `at`, in its own format or in WP 5.1: the first failure's text; none
// when it could. Only codes kept from a WP 6.x file have no form in some
// format, so a document without them is not tried.
std::optional<std::string> unsaveable_with(const EditorState& state, std::size_t at, const Document& retrieved) {
    bool kept_codes = false;
    retrieved.elements.for_each_stored([&](std::size_t, const Element& element) {
        kept_codes = element.origin == 1 && std::holds_alternative<element_kind::Code>(element.kind);
        return !kept_codes;
    });
    if (!kept_codes) return std::nullopt;
    Document candidate = open_document(state);
    paste_clip(candidate, at, retrieved);
    const WpFile& file = state.document.file;
    auto own = encode_for_save(candidate, file, SavePolicy::UnicodeAndOriginals);
    if (own) return std::nullopt;
    if (save_as_format(candidate, file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals)) return std::nullopt;
    return own.error().message();
}

// "Retrieved", with where the version before an interrupted save of the
// file is when one left it part new, part old.
std::string retrieved_status(const std::filesystem::path& path) {
    std::string status = "Retrieved";
    for (const InterruptedSave& save : find_interrupted_saves(path).found) {
        if (save.mixed()) {
            status += fmt::format("; the last save of this document was interrupted; the version before it is in {}",
                                  display_safe(save.backup.native()));
            break;
        }
    }
    return status;
}

}  // namespace

void retrieve_file(EditorState& state, const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        state.status = "File does not exist";
        return;
    }
    auto loaded = load_editor_document(path);
    if (!loaded) {
        state.status = fmt::format("Retrieve failed: {}", loaded.error().message());
        return;
    }
    if (!open_document(state).elements.empty()) {
        if (needs_merge(loaded->file)) {
            state.status = std::string(kPrefixMergeRefusal);
            return;
        }
        state.cursor = std::min(state.cursor, open_document(state).elements.size());
        if (const auto why = unsaveable_with(state, state.cursor, loaded->document)) {
            state.status = fmt::format("Retrieve refused: {}; open this file in an empty document", *why);
            return;
        }
        state.cursor += paste_into_open(state, state.cursor, loaded->document);
        state.status = retrieved_status(path);
        return;
    }
    auto bytes = read_regular_file(path);
    state.disk_bytes = bytes ? std::optional<DiskBytes>(std::move(*bytes)) : std::nullopt;
    state.disk_path = path;
    state.recovery_file = recovery_path(path);
    state.source_is_wp6 = loaded->file.major_version == 2;
    state.left_out_of_save.clear();
    replace_open_document(state, std::move(*loaded));
    state.file_path = path;
    state.cursor = 0;
    state.block_anchor.reset();
    clear_history(state.history);
    mark_saved(state.history, open_document(state));
    state.status = retrieved_status(path);
}

}  // namespace vt
