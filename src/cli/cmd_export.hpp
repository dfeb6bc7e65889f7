// `export-latex INPUT OUTPUT` and `export-pdf INPUT OUTPUT`.
#pragma once

#include <filesystem>
#include <string_view>

#include "cli/command_outcome.hpp"

namespace vt {

enum class ExportFormat { Latex, Pdf };

// The subcommand word of each format.
std::string_view export_format_subcommand(ExportFormat format);

CommandOutcome cmd_export(const std::filesystem::path& input, const std::filesystem::path& output, ExportFormat format);

}  // namespace vt
