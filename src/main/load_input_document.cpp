/*
 * Opens a document and reduces an open error to its message text. The Markdown note is printed
 * before opening, so it appears even when opening then fails.
 */
#include "main/load_input_document.hpp"

#include "document/open/markdown_path.hpp"
#include "document/open/open_document.hpp"
#include "main/markdown_note.hpp"

namespace vt {

std::expected<LoadedDocument, std::string> load_input_document(const std::filesystem::path& path) {
    if (is_markdown_path(path)) print_markdown_loss_note();
    auto loaded = open_document(path);
    if (!loaded) return std::unexpected(std::move(loaded.error().message));
    return std::move(*loaded);
}

}  // namespace vt
