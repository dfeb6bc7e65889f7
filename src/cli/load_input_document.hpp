// How the command line opens an input document: by path.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "export/open/loaded_document.hpp"

namespace vt {

// Writes the warning of an interrupted save of the document, then opens it.
// A failure of the system's (a missing file, one that cannot be read) names
// the path, "{path}: {error}"; the refusals of its contents are their texts
// alone. The Markdown note is the command's to write, once its work is
// done (print_markdown_loss_note).
std::expected<LoadedDocument, std::string> load_input_document(const std::filesystem::path& path);

}  // namespace vt
