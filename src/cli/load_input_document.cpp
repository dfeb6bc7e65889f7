/*
 * Warns before opening, so the warning appears even when the open then fails, and reduces an
 * OpenError to text.
 */
#include "cli/load_input_document.hpp"

#include "cli/interrupted_save_warning.hpp"
#include "cli/path_text.hpp"
#include "export/open/open_document.hpp"

namespace vt {

std::expected<LoadedDocument, std::string> load_input_document(const std::filesystem::path& path) {
    warn_interrupted_saves(path);
    auto loaded = open_document(path);
    if (!loaded) {
        const OpenError& error = loaded.error();
        // Only this kind gets the path in front; with_path does not name it twice.
        if (error.kind == OpenErrorKind::Read) return std::unexpected(with_path(path, error.message()));
        return std::unexpected(error.message());
    }
    return std::move(*loaded);
}

}  // namespace vt
