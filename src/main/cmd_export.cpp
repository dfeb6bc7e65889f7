/*
 * Turns the export format into its subcommand name and passes that name to not_yet_available;
 * neither path is read.
 */
#include "main/cmd_export.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

std::string_view export_format_subcommand(ExportFormat format) {
    switch (format) {
        case ExportFormat::Latex: return "export-latex";
        case ExportFormat::Pdf: return "export-pdf";
    }
    // Reached only by a value outside the cases above.
    return "export";
}

CommandOutcome cmd_export(const std::filesystem::path&, const std::filesystem::path&, ExportFormat format) {
    return not_yet_available(export_format_subcommand(format));
}

}  // namespace vt
