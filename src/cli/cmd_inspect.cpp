/*
 * Loads a document, has it turned into report lines and prints them, ending with the error text of
 * the first step that fails.
 */
#include "cli/cmd_inspect.hpp"

#include <fmt/format.h>

#include "base/stream_text.hpp"
#include "cli/inspect_report.hpp"
#include "cli/load_input_document.hpp"
#include "cli/markdown_note.hpp"
#include "cli/path_text.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

CommandOutcome cmd_inspect(const std::filesystem::path& file) {
    auto loaded = load_input_document(file);
    if (!loaded) return command_error(std::move(loaded.error()));
    // Built whole before anything is printed, so a failure prints nothing.
    auto lines = inspect_report(path_text(file), *loaded);
    if (!lines) return command_error(std::move(lines.error()));
    // The note waits until the report has succeeded.
    if (is_markdown_path(file)) print_markdown_loss_note();
    // Report lines carry no line feed of their own.
    for (const std::string& line : *lines) put_text(stdout, line + "\n");
    return {};
}

}  // namespace vt
