// LaTeX and PDF export of the open document from the Print menu, written
// beside the document's own file.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "editor/core/editor_state.hpp"

namespace vt {

inline constexpr std::string_view kLatexOverwriteRefusal =
    "LaTeX output would overwrite the native document; use the CLI with a different output path";
inline constexpr std::string_view kPdfOverwriteRefusal =
    "PDF output would overwrite the native document; use the CLI with a different output path";

// Gives "Wrote {}{}" or the error text. The PDF runs here, on the calling
// thread, for as long as the typesetter takes.
std::expected<std::string, std::string> export_from_editor(const EditorState& state, bool latex, bool pdf);

}  // namespace vt
