/*
 * Encodes the open document as a save to that name would, then hands the bytes to save_with_backup
 * with no expected content. Each failure returns before the state is touched; success changes only
 * the format choice and the status.
 */
#include "editor/files/save_copy.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "document/files/save_with_backup.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/save_document.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

std::expected<void, std::string> save_copy(EditorState& state, const std::filesystem::path& path) {
    const bool markdown = is_markdown_path(path);
    const Document& current = open_document(state);
    const SaveTarget target = save_target(state, markdown);
    // A Markdown copy goes through this encode too, so a document that cannot be encoded fails
    // here although its text comes from the export.
    auto saved = save_as_format(current, state.document.file, target, save_policy(state, markdown));
    if (!saved) return std::unexpected(saved.error().message());
    std::string left_out;
    const DiskBytes bytes = bytes_to_write(current, *saved, markdown, left_out);
    const std::vector<ByteView> stretches = bytes.stretches();
    // No file is expected at the name: one there is refused, never read.
    auto written = save_with_backup(path, stretches, std::nullopt);
    const std::string named = display_safe(path.native());
    if (!written && written.error().kind == IoErrorKind::AlreadyExists) {
        return std::unexpected(fmt::format(fmt::runtime(kCopyWouldReplaceText), named));
    }
    if (!written) return std::unexpected(written.error().message);
    // With 2, save_target follows source_is_wp6 again: after a copy made with 1 (WP 6.0), a WP 5.1
    // document's next save is WP 5.1.
    state.save_format = 2;
    const std::string document =
        state.file_path ? display_safe(utf8_lossy(state.file_path->filename().native())) : std::string("UNTITLED.WP");
    state.status = fmt::format(fmt::runtime(kCopySavedText), named, saved_format_suffix(markdown, target), document);
    if (!left_out.empty()) state.status += fmt::format("; {}{}", kMarkdownLeftOut, left_out);
    return {};
}

}  // namespace vt
