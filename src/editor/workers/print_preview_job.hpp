// One print-preview job as it travels to the worker thread, its single
// reply, and the services it calls (the real typesetting and rasterising,
// or stand-ins given by tests).
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "base/channel.hpp"
#include "document/model/document.hpp"
#include "editor/workers/preview_request.hpp"
#include "editor/workers/worker_thread.hpp"
#include "export/print_preview/generate_preview.hpp"
#include "export/print_preview/preview_snapshot.hpp"
#include "export/print_preview/render_preview_page.hpp"
#include "export/process/cancel_flag.hpp"

namespace vt {

// A page made from a snapshot: the snapshot used (kept for later pages) and
// the page.
struct PreviewReady {
    SharedPreviewSnapshot snapshot;
    SharedPreviewPage page;
};

struct PrintPreviewResult {
    std::uint64_t generation = 0;
    std::expected<PreviewReady, std::string> outcome;
    PreviewRequest request;
};

struct PrintPreviewJob {
    Sender<PrintPreviewResult> reply;
    std::uint64_t generation = 0;
    std::optional<Document> document;
    PreviewRequest request;
    CancelFlag cancel;
    SharedPreviewSnapshot snapshot;
};

using GeneratePreview =
    std::function<std::expected<SharedPreviewSnapshot, std::string>(const Document&, const CancelFlag&)>;
using RenderPreviewPage = std::function<std::expected<RenderedPage, std::string>(
    const SharedPreviewSnapshot&, std::uint32_t, std::uint32_t, std::uint32_t, const CancelFlag&)>;

// What the preview typesets, rasterises and starts its threads with.
struct PreviewServices {
    GeneratePreview generate = [](const Document& document, const CancelFlag& cancel) {
        return generate_preview(document, cancel);
    };
    RenderPreviewPage render = [](const SharedPreviewSnapshot& snapshot, std::uint32_t page, std::uint32_t width,
                                  std::uint32_t height,
                                  const CancelFlag& cancel) { return render_preview_page(snapshot, page, width, height, cancel); };
    ThreadStarter starter = start_thread;
};

}  // namespace vt
