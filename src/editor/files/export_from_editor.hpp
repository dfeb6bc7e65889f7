// LaTeX and PDF export of the open document from the Print menu, written
// beside the document's own file. Files already there are replaced only
// after the user agrees; the PDF is typeset on the export worker while the
// editor keeps drawing.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kLatexOverwriteRefusal =
    "LaTeX output would overwrite the native document; use the CLI with a different output path";
inline constexpr std::string_view kPdfOverwriteRefusal =
    "PDF output would overwrite the native document; use the CLI with a different output path";
inline constexpr std::string_view kExportNotReplaced = "Export cancelled; nothing written";

// The files an export writes: NAME.tex and/or NAME.pdf beside the document
// (UNTITLED in the current folder for a document without a path).
struct ExportTargets {
    std::optional<std::filesystem::path> latex;
    std::optional<std::filesystem::path> pdf;
};

// The targets, or the refusal when one would replace the document itself.
std::expected<ExportTargets, std::string> export_targets(const EditorState& state, bool latex, bool pdf);

// The targets for which something is already there.
std::vector<std::filesystem::path> existing_targets(const ExportTargets& targets);

// Writes the LaTeX, then starts the PDF on the worker; the status says
// what was written, that typesetting runs, or the failure.
void start_export(EditorState& state, const ExportTargets& targets);

// Takes the finished PDF export's outcome into the status; true when it
// came.
bool take_pdf_export_result(EditorState& state);

// While a PDF export runs, the keys, mouse and pastes go nowhere: Esc and
// F1 cancel it, everything else is dropped. True when the input was taken.
bool pdf_export_takes_key(EditorState& state, const KeyEvent& key);

}  // namespace vt
