/*
 * Runs one PDF export on a worker thread and hands its outcome back through a channel of capacity
 * one. Starting stops any earlier job, polling collects the reply without blocking on the channel,
 * and cancelling drops the receiver and stops the worker. The receiver's presence marks a running
 * job, so it is set after the thread has started and cleared before the thread is joined.
 */
#include "editor/workers/pdf_export_job.hpp"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "export/process/typeset_pdf.hpp"

namespace vt {

std::expected<void, std::string> typeset_to_file(const Document& document, const std::filesystem::path& output,
                                                 const CancelFlag& cancel) {
    if (auto done = typeset_pdf(document, output, cancel); !done) return std::unexpected(done.error().message());
    return {};
}

std::expected<void, std::string> start_pdf_export(PdfExportState& job, Document document,
                                                  const std::filesystem::path& output, std::string done_text) {
    cancel_pdf_export(job);
    auto [reply, results] = make_channel<std::expected<void, std::string>>(1);
    CancelFlag cancel;
    struct Job {
        Sender<std::expected<void, std::string>> reply;
        Document document;
    };
    auto shared = std::make_shared<Job>(Job{std::move(reply), std::move(document)});
    // The body takes its own copy of the typeset function and the path, so the thread never
    // touches the job state.
    auto body = [shared, output, cancel, typeset = job.typeset] {
        auto outcome = typeset(shared->document, output, cancel);
        (void)shared->reply.try_send(std::move(outcome));
    };
    auto thread = try_spawn_worker("pdf-export", std::move(body), job.starter);
    // The earlier cancel cleared the receiver, so a failed start leaves the job marked as not
    // running.
    if (!thread) return std::unexpected(thread.error().message);
    job.worker = PreviewWorkerThread(std::move(*thread), std::move(cancel));
    job.results.emplace(std::move(results));
    job.done_text = std::move(done_text);
    return {};
}

std::optional<std::string> poll_pdf_export(PdfExportState& job) {
    if (!job.results) return std::nullopt;
    auto received = job.results->try_receive();
    if (received.status == ReceiveStatus::Empty) return std::nullopt;
    job.results.reset();
    job.worker.join();
    // The sender went away without a reply, for instance because the typeset function threw.
    if (received.status == ReceiveStatus::Disconnected) return std::string(kPdfExportStopped);
    if (!*received.value) return fmt::format("Export failed: {}", received.value->error());
    return std::move(job.done_text);
}

void cancel_pdf_export(PdfExportState& job) {
    job.results.reset();
    job.worker.stop();
}

}  // namespace vt
