/*
 * Runs the preview as a chain of single jobs. Starting resets the state around a new document
 * copy, spawning hands a request to a worker thread, and polling joins that thread and stores its
 * page. Starting and leaving only raise the cancel flag and the generation without waiting, so the
 * old job's reply must still be polled before another job can be spawned.
 */
#include "editor/workers/print_preview_state.hpp"

#include <fmt/format.h>

#include <memory>

#include "editor/workers/print_preview_worker.hpp"

namespace vt {

PreviewWorkerThread& PreviewWorkerThread::operator=(PreviewWorkerThread&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread ends the process, so the old thread is stopped and
        // joined first.
        stop();
        thread_ = std::move(other.thread_);
        cancel_ = std::move(other.cancel_);
        // A moved-from optional stays engaged, so it is emptied by hand.
        other.cancel_.reset();
    }
    return *this;
}

void PreviewWorkerThread::join() {
    if (thread_.joinable()) thread_.join();
}

void PreviewWorkerThread::stop() {
    if (!thread_.joinable()) return;
    if (cancel_) cancel_->cancel();
    thread_.join();
}

void start_print_preview(PrintPreviewState& preview, Document document) {
    preview.cancel.cancel();
    ++preview.generation;
    preview.document = std::move(document);
    preview.snapshot.reset();
    preview.current_page = 1;
    preview.page_count = 0;
    preview.stopped = false;
    preview.page.reset();
    preview.page_request.reset();
    preview.preview_shown.reset();
    preview.message = kPreviewGenerating;
}

void spawn_preview_render(PrintPreviewState& preview, const PreviewRequest& request) {
    if (preview.results || preview.stopped) return;
    if (preview.page && preview.page_request == request) return;
    if (!preview.snapshot && !preview.document) return;

    auto [reply, results] = make_channel<PrintPreviewResult>(1);
    CancelFlag cancel;
    // The exchange leaves the state's copy empty, while a plain move would leave the optional
    // engaged and let a later call pass the check above.
    auto job = std::make_shared<PrintPreviewJob>(PrintPreviewJob{std::move(reply), preview.generation,
                                                                 std::exchange(preview.document, std::nullopt), request,
                                                                 cancel, preview.snapshot});
    preview.cancel = cancel;
    auto body = [job, services = preview.services]() mutable { print_preview_worker(std::move(*job), services); };
    auto thread = try_spawn_worker("print-preview", std::move(body), preview.services.starter);
    if (!thread) {
        preview.stopped = true;
        preview.message = fmt::format(fmt::runtime(kPreviewCannotStart), thread.error().message);
        return;
    }
    preview.worker = PreviewWorkerThread(std::move(*thread), std::move(cancel));
    // Set only once the thread runs, because a present receiver blocks every further spawn.
    preview.results.emplace(std::move(results));
}

bool poll_print_preview(PrintPreviewState& preview) {
    if (!preview.results) return false;
    Received<PrintPreviewResult> received = preview.results->try_receive();
    if (received.status == ReceiveStatus::Empty) return false;
    preview.results.reset();
    preview.worker.join();
    if (received.status == ReceiveStatus::Disconnected) {
        preview.stopped = true;
        preview.message = kPreviewWorkerStopped;
        return true;
    }
    PrintPreviewResult& result = *received.value;
    // If a preview is started anew during job 1, the state is at generation 2 and reply 1 is
    // dropped here, leaving the new document and message untouched.
    if (result.generation != preview.generation) return true;
    if (!result.outcome) {
        preview.stopped = true;
        preview.message = std::move(result.outcome.error());
        return true;
    }
    PreviewReady& ready = *result.outcome;
    // The count is read before the next line moves the snapshot away.
    preview.page_count = ready.snapshot->page_count;
    preview.snapshot = std::move(ready.snapshot);
    preview.page_request = result.request;
    preview.page = std::move(ready.page);
    preview.message = kPreviewReady;
    return true;
}

void leave_print_preview(PrintPreviewState& preview) {
    preview.cancel.cancel();
    ++preview.generation;
    preview.document.reset();
    preview.snapshot.reset();
    preview.page.reset();
    preview.page_request.reset();
    preview.preview_shown.reset();
}

}  // namespace vt
