// The print preview's side of the editor state: the running job (one
// "print-preview" thread at a time), the typeset snapshot kept for every
// later page and size, the page on hand, and the generation that makes
// replies of older jobs harmless. Main thread only; the worker shares only
// the cancel flag and the immutable snapshot and page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/channel.hpp"
#include "document/model/document.hpp"
#include "editor/workers/print_preview_job.hpp"

namespace vt {

inline constexpr std::string_view kPreviewGenerating = "Generating PDF snapshot\u2026 Esc returns to editing";
inline constexpr std::string_view kPreviewReady =
    "PDF snapshot \u00B7 PgUp/PgDn pages \u00B7 F5 regenerate \u00B7 Esc return";
inline constexpr std::string_view kPreviewWorkerStopped = "Print-preview worker stopped";
inline constexpr std::string_view kPreviewCannotStart = "Cannot start preview worker: {}";

// The running thread: dropping it (or giving it a new thread) sets the
// job's flag and joins.
class PreviewWorkerThread {
  public:
    PreviewWorkerThread() = default;
    PreviewWorkerThread(std::thread thread, CancelFlag cancel)
        : thread_(std::move(thread)), cancel_(std::move(cancel)) {}
    PreviewWorkerThread(PreviewWorkerThread&&) noexcept = default;
    PreviewWorkerThread& operator=(PreviewWorkerThread&& other) noexcept;
    ~PreviewWorkerThread() { stop(); }

    bool running() const { return thread_.joinable(); }
    // Waits for the thread, which has answered or ended.
    void join();
    // Sets the flag, then joins.
    void stop();

  private:
    std::thread thread_;
    std::optional<CancelFlag> cancel_;
};

struct PrintPreviewState {
    // Present exactly while a job runs.
    std::optional<Receiver<PrintPreviewResult>> results;
    // The page on hand and the request it was made for, together.
    std::optional<PreviewRequest> page_request;
    SharedPreviewPage page;
    std::uint64_t generation = 0;
    std::string message;
    // The copy waiting to be typeset; it leaves with the next job.
    std::optional<Document> document;
    // The request whose image is on the screen.
    std::optional<PreviewRequest> preview_shown;
    CancelFlag cancel;
    SharedPreviewSnapshot snapshot;
    std::uint32_t current_page = 1;
    std::uint32_t page_count = 0;  // 0 until the first page arrives
    bool stopped = false;
    PreviewServices services;
    // Last, so that it goes first: the flag is set and the thread joined
    // before the rest is dropped.
    PreviewWorkerThread worker;
};

// A fresh preview of the document copy: the running job is cancelled, the
// generation raised, the snapshot and page dropped, page 1 of an unknown
// count, the progress text.
void start_print_preview(PrintPreviewState& preview, Document document);

// Starts a job for the request when none runs, the preview has not stopped,
// the page on hand answers another request and there is a snapshot or a
// copy to typeset. A thread that cannot start stops the preview.
void spawn_preview_render(PrintPreviewState& preview, const PreviewRequest& request);

// Takes the running job's reply if it has come; true when the screen must
// be drawn again.
bool poll_print_preview(PrintPreviewState& preview);

// Leaving the preview: the job cancelled, the generation raised, the copy,
// snapshot and page dropped.
void leave_print_preview(PrintPreviewState& preview);

}  // namespace vt
