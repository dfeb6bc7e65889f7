/*
 * Runs lualatex on an export of the document inside a work folder and puts the resulting PDF at
 * the output path. Folders of dead runs are swept first; then a folder is created and marked, the
 * export written, the font cache filled if needed and lualatex run. Until lualatex has ended with
 * a status, a failure removes the folder; after that the mark is taken off and only success
 * removes it. The output is written last, so earlier failures leave it as it was.
 */
#include "export/process/typeset_pdf.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "base/regular_file.hpp"
#include "document/files/atomic_write.hpp"
#include "export/latex/export_assets.hpp"
#include "export/process/font_cache_step.hpp"
#include "export/process/log_tail.hpp"
#include "export/process/run_with_limit.hpp"
#include "export/process/work_folder.hpp"

namespace vt {

namespace {

std::unexpected<EngineError> io_failure(IoError error) {
    return std::unexpected(EngineError::from_io(std::move(error)));
}

IoResult<Bytes> read_pdf(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path, kMaxPdfBytes);
    if (!bytes && bytes.error().kind == IoErrorKind::FileTooLarge) {
        return std::unexpected(IoError::other(std::string(kPdfTooLargeMessage)));
    }
    return bytes;
}

}  // namespace

std::expected<void, EngineError> typeset_pdf(const Document& document, const std::filesystem::path& output,
                                             const CancelFlag& cancel, const ToolLimits& limits) {
    if (cancel.is_cancelled()) return io_failure(cancelled_error());
    const std::filesystem::path temporary = system_temporary_folder();
    // What runs killed on the way left (their lualatex ended with them).
    (void)remove_abandoned_work_folders(temporary);
    // A clock before the epoch counts as 0; the process id and the attempt number still tell
    // folders apart.
    const std::uint64_t nanoseconds = wall_clock_nanoseconds().value_or(0);
    auto work = create_pdf_work_folder(temporary, ::getpid(), nanoseconds);
    if (!work) return io_failure(work.error());

    // Marked before the long steps, so that a run killed during them leaves a folder that the
    // sweep of a later run recognises.
    if (auto marked = mark_run_under_way(*work); !marked) {
        (void)remove_folder_tree(*work);
        return io_failure(marked.error());
    }
    if (::mkdir((*work / "tex-cache").c_str(), 0777) != 0) {
        // Taken before the removal, whose own system calls may overwrite errno.
        const IoError error = IoError::last_os_error();
        (void)remove_folder_tree(*work);
        return io_failure(error);
    }
    if (auto written = export_assets(document, *work / "document.tex", LatexRoad::Pdf); !written) {
        (void)remove_folder_tree(*work);
        return io_failure(written.error());
    }
    const std::filesystem::path cache = tex_cache_for(*work);
    if (font_cache_needs_filling(cache)) {
        if (auto filled = fill_font_cache(*work, cache, limits, cancel); !filled) {
            (void)remove_folder_tree(*work);
            return std::unexpected(EngineError::unavailable(filled.error()));
        }
    }
    // A long document keeps writing pages and its log; a hung run writes
    // nothing.
    const ActivityLimits activity{limits.lualatex, limits.lualatex_total, *work / "document.log"};
    auto run = run_while_active(lualatex_command(*work, *work / "document.tex", cache), activity, cancel);
    // No value means there is no exit status to judge, so nothing is kept; a run that ended badly
    // is handled below, with its folder kept.
    if (!run) {
        (void)remove_folder_tree(*work);
        return std::unexpected(EngineError::unavailable(run.error()));
    }
    // From here on a failure keeps the folder for the user to look into.
    keep_work_folder(*work);
    if (!run->status.success()) {
        const auto text = [](const Bytes& bytes) {
            return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        };
        return std::unexpected(EngineError::failed(
            run->status.code(), transcript_of(text(run->stdout_tail), text(run->stderr_tail)), *work));
    }
    const std::filesystem::path pdf = *work / "document.pdf";
    struct stat info {};
    // A successful exit does not prove that a PDF exists, so its absence gets an error of its own.
    if (::stat(pdf.c_str(), &info) != 0) return std::unexpected(EngineError::missing_output(*work));
    auto bytes = read_pdf(pdf);
    if (!bytes) return io_failure(bytes.error());
    if (auto written = write_atomically(output, *bytes); !written) return io_failure(written.error());
    // The output is already in place here, so an error from this step does not mean that the PDF
    // is missing.
    if (auto removed = remove_folder_tree(*work); !removed) return io_failure(removed.error());
    return {};
}

std::expected<void, EngineError> export_pdf(const Document& document, const std::filesystem::path& output) {
    return typeset_pdf(document, output, CancelFlag());
}

}  // namespace vt
