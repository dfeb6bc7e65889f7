#include "export/print_preview/generate_preview.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/preview_messages.hpp"
#include "export/print_preview/run_pdfinfo.hpp"
#include "export/process/typeset_pdf.hpp"
#include "export/process/work_folder.hpp"

namespace vt {

std::expected<SharedPreviewSnapshot, std::string> generate_preview(const Document& document, const CancelFlag& cancel,
                                                                   const ToolLimits& limits) {
    if (cancel.is_cancelled()) return std::unexpected(std::string(kCancelledMessage));
    const auto nanoseconds = wall_clock_nanoseconds();
    if (!nanoseconds) return std::unexpected(std::string(kPreviewClockBeforeEpoch));
    const std::filesystem::path temporary = system_temporary_folder();
    std::filesystem::path folder = temporary / fmt::format("{}{}-{}", kPreviewFolderPrefix, ::getpid(), *nanoseconds);
    if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(IoError::last_os_error().message);
    // From here the snapshot owns the folder: dropping it on a failure
    // removes the folder.
    auto snapshot = std::make_shared<PreviewSnapshot>(std::move(folder), 0);
    // Marked for as long as the preview is open, so that the folder of an
    // editor killed meanwhile is removed by a later run, as a PDF run's is.
    if (auto marked = mark_run_under_way(snapshot->folder); !marked) return std::unexpected(marked.error().message);
    if (auto typeset = typeset_pdf(document, snapshot->folder / "document.pdf", cancel, limits); !typeset)
        return std::unexpected(typeset.error().message());
    auto info = run_pdfinfo(*snapshot, std::nullopt, cancel, limits);
    if (!info) return std::unexpected(info.error());
    const auto pages = parse_page_count(*info);
    if (!pages || *pages == 0 || *pages > kMaxPreviewPages) return std::unexpected(std::string(kPreviewNoPageCount));
    snapshot->page_count = *pages;
    return snapshot;
}

}  // namespace vt
