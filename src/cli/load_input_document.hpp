// How the command line opens an input document: by path, with the Markdown
// caveat for a Markdown name.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "export/open/loaded_document.hpp"

namespace vt {

// Writes the Markdown note first for a Markdown name (also when the open
// then fails), then the warning of an interrupted save of the document. A failure is the open error's text alone, without the path.
std::expected<LoadedDocument, std::string> load_input_document(const std::filesystem::path& path);

}  // namespace vt
