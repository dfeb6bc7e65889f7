// The PDF export of the Print menu on its own "pdf-export" thread: the
// typesetter runs there while the loop keeps drawing, and the job's flag
// stops it (its child and the child's helpers end with it). One job at a
// time; main thread only, the worker shares only the flag.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/channel.hpp"
#include "document/model/document.hpp"
#include "editor/workers/print_preview_state.hpp"
#include "editor/workers/worker_thread.hpp"
#include "export/process/cancel_flag.hpp"

namespace vt {

inline constexpr std::string_view kPdfExportRunning = "Typesetting {}\u2026 Esc cancels";
inline constexpr std::string_view kPdfExportCancelled = "PDF export cancelled";
inline constexpr std::string_view kPdfExportStopped = "PDF export worker stopped";

// Typesets the document to the path, stopping when the flag is set; gives
// the failure's text.
using TypesetToFile =
    std::function<std::expected<void, std::string>(const Document&, const std::filesystem::path&, const CancelFlag&)>;

// The real typesetter.
std::expected<void, std::string> typeset_to_file(const Document& document, const std::filesystem::path& output,
                                                 const CancelFlag& cancel);

struct PdfExportState {
    // Present exactly while a job runs.
    std::optional<Receiver<std::expected<void, std::string>>> results;
    // What the status says when the job is done: "Wrote {}" with every file
    // and the caveats, set when the job starts.
    std::string done_text;
    TypesetToFile typeset = typeset_to_file;
    ThreadStarter starter = start_thread;
    // Last, so that it goes first: the flag is set and the thread joined
    // (its child ended) before the rest is dropped.
    PreviewWorkerThread worker;
};

inline bool pdf_export_running(const PdfExportState& job) { return job.results.has_value(); }

// Starts typesetting the copy to the path; the thread's error when it
// cannot start.
std::expected<void, std::string> start_pdf_export(PdfExportState& job, Document document,
                                                  const std::filesystem::path& output, std::string done_text);

// The finished job's status text ("Wrote …" or "Export failed: …"), once,
// when its reply has come.
std::optional<std::string> poll_pdf_export(PdfExportState& job);

// Stops the running job and waits until its thread (and the typesetter's
// child) has ended.
void cancel_pdf_export(PdfExportState& job);

}  // namespace vt
