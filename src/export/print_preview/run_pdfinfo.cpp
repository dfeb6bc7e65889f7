/*
 * Runs pdfinfo on the snapshot's PDF and returns its output as checked UTF-8 text, which the
 * parsers for page count and page size then read.
 */
#include "export/print_preview/run_pdfinfo.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "export/print_preview/preview_messages.hpp"
#include "export/process/run_with_limit.hpp"

namespace vt {

std::expected<std::string, std::string> run_pdfinfo(const PreviewSnapshot& snapshot, std::optional<std::uint32_t> page,
                                                    const CancelFlag& cancel, const ToolLimits& limits) {
    ChildCommand command("pdfinfo");
    // The C locale writes fractions with a point, the form parse_page_size can read.
    command.env("LC_ALL", "C");
    // Without a page the output serves for the page count; with one, its size line is for that
    // page.
    if (page) command.arg("-f").arg(std::to_string(*page)).arg("-l").arg(std::to_string(*page));
    command.arg((snapshot.folder / "document.pdf").native());
    auto run = run_with_limit(std::move(command), limits.pdfinfo, cancel);
    if (!run) return std::unexpected(fmt::format(fmt::runtime(kPreviewNeedsPdfinfo), run.error().message));
    if (!run->status.success()) return std::unexpected(std::string(kPreviewPdfinfoFailed));
    if (auto error = first_utf8_error(run->stdout_tail)) return std::unexpected(error->message());
    return std::string(run->stdout_tail.begin(), run->stdout_tail.end());
}

}  // namespace vt
