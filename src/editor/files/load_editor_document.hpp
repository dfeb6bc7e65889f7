// The document the editor opens: an existing path through open_document, no
// path or a path whose metadata cannot be read (it does not exist yet) as
// the blank WP 5.1 document.
#pragma once

#include <filesystem>
#include <optional>

#include "editor/model/editor_error.hpp"
#include "export/open/loaded_document.hpp"

namespace vt {

EditorResult<LoadedDocument> load_editor_document(const std::optional<std::filesystem::path>& path);

// A document from bytes read by the caller, the path's name deciding the
// reader as open_document does.
EditorResult<LoadedDocument> load_editor_bytes(const std::filesystem::path& path, Bytes bytes);

// A document from a file the caller has opened (through checks of its own),
// read once with its cost judged as it is read (open_document_file).
EditorResult<LoadedDocument> load_editor_file(const std::filesystem::path& path, int fd);

// The blank document alone.
EditorResult<LoadedDocument> blank_editor_document();

}  // namespace vt
