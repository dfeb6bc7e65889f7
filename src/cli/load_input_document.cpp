#include "cli/load_input_document.hpp"

#include "cli/interrupted_save_warning.hpp"
#include "cli/markdown_note.hpp"
#include "export/open/markdown_path.hpp"
#include "export/open/open_document.hpp"

namespace vt {

std::expected<LoadedDocument, std::string> load_input_document(const std::filesystem::path& path) {
    if (is_markdown_path(path)) print_markdown_loss_note();
    warn_interrupted_saves(path);
    auto loaded = open_document(path);
    if (!loaded) return std::unexpected(loaded.error().message());
    return std::move(*loaded);
}

}  // namespace vt
