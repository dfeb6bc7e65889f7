#include "cli/cmd_export.hpp"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/stream_text.hpp"
#include "base/would_replace.hpp"
#include "cli/load_input_document.hpp"
#include "cli/path_text.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/process/typeset_pdf.hpp"

namespace vt {

namespace {

constexpr std::string_view kReplacesInputMessage = "export output must not replace the native input document";

// The output names the input when the two are spelled with the same
// components, or when the output exists and both resolve to one file.
constexpr ReplaceRule kOutputNamesInput{PathSpelling::Components, BothUnresolved::Distinct};

}  // namespace

std::string_view export_format_subcommand(ExportFormat format) {
    switch (format) {
        case ExportFormat::Latex: return "export-latex";
        case ExportFormat::Pdf: return "export-pdf";
    }
    return "export";
}

CommandOutcome cmd_export(const std::filesystem::path& input, const std::filesystem::path& output,
                          ExportFormat format) {
    if (would_replace(input, output, kOutputNamesInput)) return command_error(std::string(kReplacesInputMessage));
    // A folder, FIFO or device is refused before the document is loaded or
    // typeset: the typesetter alone can take many seconds.
    if (auto replaceable = check_replaceable(output); !replaceable) return command_error(replaceable.error().message);
    auto loaded = load_input_document(input);
    if (!loaded) return command_error(loaded.error());
    const Document& document = loaded->document;
    for (const std::string& caveat : export_caveats(document)) {
        put_text(stderr, fmt::format("export warning: {}\n", caveat));
    }
    std::fflush(stderr);
    if (format == ExportFormat::Pdf) {
        if (auto typeset = export_pdf(document, output); !typeset)
            return command_error(fmt_engine_error(typeset.error()));
    } else if (auto written = export_assets(document, output); !written) {
        return command_error(written.error().message);
    }
    put_text(stdout, fmt::format("wrote {}\n", path_text(output)));
    return {};
}

}  // namespace vt
