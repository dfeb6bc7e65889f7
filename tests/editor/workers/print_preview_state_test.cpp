// The print preview's worker and its state: padding to whole cells, the
// encodings per backend, the generation, cancelling, a dead or unstartable
// worker, and typesetting once per preview.
#include "editor/workers/print_preview_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <system_error>

#include "editor/harness/fixture_notation.hpp"
#include "editor/preview/preview_fakes.hpp"
#include "editor/workers/print_preview_worker.hpp"

namespace vt {
namespace {

using test::await_reply;
using test::PreviewFakes;

// Three equal channel bytes per pixel, rows without padding. The width is widened to size_t first
// so that the product is not computed in 32 bits.
RenderedPage solid_page(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    RenderedPage page;
    page.width = width;
    page.height = height;
    page.rgb.assign(std::size_t{width} * height * 3, value);
    return page;
}

// Rows are stored one after another, so pixel (x, y) starts at byte (y * width + x) * 3. The
// coordinates are not checked against the page.
std::uint8_t red_at(const PaddedPage& page, std::uint32_t x, std::uint32_t y) {
    return page.rgb[(std::size_t{y} * page.width + x) * 3];
}

Document document_of(std::string_view text) { return test::fixture_document(text); }

TEST(PreviewPadding, APageIsCentredOnWhiteCells) {
    // Sizes round up to whole cells: 1000 / 9 needs 112 columns, 112 * 9 = 1008 pixels, and 700 /
    // 18 needs 39 rows, 39 * 18 = 702. The spare 8 and 2 pixels are split evenly between the
    // sides.
    const auto padded = pad_to_cells(solid_page(1000, 700, 0), 9, 18);
    ASSERT_TRUE(padded) << padded.error();
    EXPECT_EQ(padded->width, 1008u);
    EXPECT_EQ(padded->height, 702u);
    EXPECT_EQ(padded->columns, 112u);
    EXPECT_EQ(padded->rows, 39u);
    ASSERT_EQ(padded->rgb.size(), 1008u * 702u * 3u);
    // The page starts 4 pixels from the left and 1 from the top.
    EXPECT_EQ(red_at(*padded, 4, 1), 0);
    EXPECT_EQ(red_at(*padded, 3, 1), 255);
    EXPECT_EQ(red_at(*padded, 4, 0), 255);
    // The last page pixel lies at x = 4 + 999 = 1003 and y = 1 + 699 = 700; one step further
    // either way is margin.
    EXPECT_EQ(red_at(*padded, 1003, 700), 0);
    EXPECT_EQ(red_at(*padded, 1004, 700), 255);
    EXPECT_EQ(red_at(*padded, 1003, 701), 255);
    // Black was the page's only colour, so this count shows both that no page byte was lost and
    // that no margin byte is black.
    EXPECT_EQ(std::count(padded->rgb.begin(), padded->rgb.end(), 0), 1000 * 700 * 3);
}

TEST(PreviewPadding, RefusalsAndExactFits) {
    struct Case {
        const char* name;
        RenderedPage page;
        std::uint16_t cell_width;
        std::uint16_t cell_height;
        std::string error;  // empty: padded to width x height
        std::uint32_t width;
        std::uint32_t height;
    };
    // 299 bytes where 10 x 10 pixels need 300.
    RenderedPage short_bytes = solid_page(10, 10, 0);
    short_bytes.rgb.pop_back();
    // The budget applies to the padded size. With 9 x 18 cells a 2048 x 2048 page grows to 228 * 9
    // = 2052 by 114 * 18 = 2052 and is refused, while 8 x 16 cells divide 2048 exactly, so the
    // same page passes unchanged.
    const Case cases[] = {
        {"zero cell width", solid_page(10, 10, 0), 0, 18, "Invalid preview cell size", 0, 0},
        {"zero cell height", solid_page(10, 10, 0), 9, 0, "Invalid preview cell size", 0, 0},
        {"over the raster budget", solid_page(2048, 2048, 0), 9, 18, "Preview cell padding exceeds raster budget", 0,
         0},
        {"bytes not matching the size", short_bytes, 1, 1, "Invalid or oversized preview PPM", 0, 0},
        {"whole cells already", solid_page(16, 32, 0), 8, 16, "", 16, 32},
        {"exactly the budget", solid_page(2048, 2048, 0), 8, 16, "", 2048, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto padded = pad_to_cells(c.page, c.cell_width, c.cell_height);
        if (!c.error.empty()) {
            ASSERT_FALSE(padded);
            EXPECT_EQ(padded.error(), c.error);
            continue;
        }
        ASSERT_TRUE(padded) << padded.error();
        EXPECT_EQ(padded->width, c.width);
        EXPECT_EQ(padded->height, c.height);
    }
}

TEST(PreviewPadding, DarknessIsTheInverseOfTheLightestChannel) {
    // Each pixel gives one byte, 255 minus its smallest channel: 0, 10, 20 gives 255, and 200,
    // 100, 150 gives 255 - 100 = 155.
    const Bytes rgb{255, 255, 255, 0, 10, 20, 200, 100, 150, 7, 7, 7};
    EXPECT_EQ(ppm_darkness(rgb), (Bytes{0, 255, 155, 248}));
}

// A job for the worker alone, with its reply queue.
struct DirectJob {
    PrintPreviewJob job;
    Receiver<PrintPreviewResult> results;
};
// The queue has room for the single reply, so the worker can finish on the calling thread before
// anybody reads. The 7 is the generation that must come back in the result.
DirectJob direct_job(PreviewRequest request, SharedPreviewSnapshot snapshot, std::optional<Document> document) {
    auto [reply, results] = make_channel<PrintPreviewResult>(1);
    return {PrintPreviewJob{std::move(reply), 7, std::move(document), request, CancelFlag(), std::move(snapshot)},
            std::move(results)};
}

TEST(PreviewWorker, EncodesThePaddedPageForEachBackend) {
    PreviewFakes fakes;
    fakes.raster_width = 1000;
    fakes.raster_height = 700;
    const PreviewServices services = fakes.services();
    for (GraphicsBackend backend :
         {GraphicsBackend::Kitty, GraphicsBackend::Sixel, GraphicsBackend::Braille, GraphicsBackend::Text}) {
        SCOPED_TRACE(graphics_backend_label(backend));
        // Without a snapshot the worker has to typeset the document copy first; an empty document
        // is enough for the fakes.
        DirectJob direct = direct_job({1, 1000, 700, 9, 18, backend}, nullptr, Document{});
        // The worker runs inline, so its reply is already queued when it returns and try_receive
        // needs no waiting.
        print_preview_worker(std::move(direct.job), services);
        Received<PrintPreviewResult> got = direct.results.try_receive();
        ASSERT_EQ(got.status, ReceiveStatus::Received);
        ASSERT_TRUE(got.value->outcome) << got.value->outcome.error();
        EXPECT_EQ(got.value->generation, 7u);
        const PreviewPage& page = *got.value->outcome->page;
        EXPECT_EQ(page.width, 1008u);
        EXPECT_EQ(page.height, 702u);
        EXPECT_EQ(page.columns, 112u);
        EXPECT_EQ(page.rows, 39u);
        EXPECT_EQ(page.rgb.size(), 1008u * 702u * 3u);
        const Bytes signature{0x89, 'P', 'N', 'G'};
        ASSERT_GE(page.png.size(), 4u);
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), page.png.begin()));
        // The PNG is made for all four backends, but the other encodings only for their own. ESC P
        // opens a sixel sequence, and braille has one line per cell row, hence 39.
        EXPECT_EQ(page.sixel.starts_with("\x1bP"), backend == GraphicsBackend::Sixel);
        EXPECT_EQ(page.braille.size(), backend == GraphicsBackend::Braille ? 39u : 0u);
        // The reply closes the queue: one message only.
        EXPECT_EQ(direct.results.try_receive().status, ReceiveStatus::Disconnected);
    }
}

TEST(PreviewWorker, FailuresBecomeTheReplyText) {
    PreviewFakes fakes;
    struct Case {
        const char* name;
        PreviewRequest request;
        bool snapshot;
        bool document;
        bool cancelled;
        std::uint32_t raster_width;
        std::string error;
    };
    const Case cases[] = {
        {"neither snapshot nor copy",
         {1, 100, 100, 8, 16, GraphicsBackend::Kitty},
         false,
         false,
         false,
         40,
         "Missing preview snapshot"},
        {"cells of 0 pixels",
         {1, 100, 100, 0, 0, GraphicsBackend::Kitty},
         true,
         false,
         false,
         40,
         "Invalid preview cell size"},
        {"cancelled while it worked",
         {1, 100, 100, 8, 16, GraphicsBackend::Kitty},
         true,
         false,
         true,
         40,
         "preview cancelled"},
        // A sixel image may be at most 2048 pixels wide.
        {"sixel beyond its limit",
         {1, 4000, 100, 9, 18, GraphicsBackend::Sixel},
         true,
         false,
         false,
         2048,
         "Invalid RGB Sixel dimensions"},
    };
    // The sixel row fails only after padding: 2048 pixels in 9-pixel cells need 228 columns, 2052
    // pixels in all, which is past the limit although the raster itself is not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.raster_width = c.raster_width;
        fakes.raster_height = 20;
        SharedPreviewSnapshot snapshot;
        if (c.snapshot) snapshot = std::make_shared<PreviewSnapshot>(fakes.dir.file("kept"), 2);
        DirectJob direct =
            direct_job(c.request, snapshot, c.document ? std::optional<Document>(Document{}) : std::nullopt);
        // The flag is raised before the inline call, since nothing could raise it during the call.
        // The worker must still answer, with the cancel text as its error.
        if (c.cancelled) direct.job.cancel.cancel();
        print_preview_worker(std::move(direct.job), fakes.services());
        Received<PrintPreviewResult> got = direct.results.try_receive();
        ASSERT_EQ(got.status, ReceiveStatus::Received);
        ASSERT_FALSE(got.value->outcome);
        EXPECT_EQ(got.value->outcome.error(), c.error);
    }
    // No row typesets: a snapshot on hand is used as it is, and with neither snapshot nor document
    // there is nothing to typeset.
    EXPECT_EQ(fakes.generated, 0);
}

// Page and width are the only parts that vary, so two of these requests are equal exactly when
// both agree. The default 640 x 336 area is 80 x 21 cells of 8 x 16 pixels.
PreviewRequest kitty_request(std::uint32_t page, std::uint32_t width = 640) {
    return {page, width, 336, 8, 16, GraphicsBackend::Kitty};
}

TEST(PreviewState, TypesetsOnceForEveryPageAndSize) {
    PreviewFakes fakes;
    fakes.page_count = 5;
    PrintPreviewState preview;
    preview.services = fakes.services();
    start_print_preview(preview, document_of("abc"));
    EXPECT_EQ(preview.message, "Generating PDF snapshot\u2026 Esc returns to editing");
    EXPECT_EQ(preview.current_page, 1u);
    // The count stays 0 until a reply brings the real one.
    EXPECT_EQ(preview.page_count, 0u);

    // A new page and a new width each need another render, but the snapshot from the first reply
    // serves them all: one typesetting run, three renders.
    for (const PreviewRequest& request : {kitty_request(1), kitty_request(2), kitty_request(2, 800)}) {
        spawn_preview_render(preview, request);
        ASSERT_TRUE(preview.results);
        ASSERT_TRUE(await_reply(preview));
        // Taking the reply also drops the receiver; while it is set, a job counts as running and
        // no other is started.
        EXPECT_FALSE(preview.results);
        EXPECT_FALSE(preview.stopped) << preview.message;
        EXPECT_EQ(preview.page_request, request);
        ASSERT_TRUE(preview.page);
        EXPECT_EQ(preview.message, "PDF snapshot \u00B7 PgUp/PgDn pages \u00B7 F5 regenerate \u00B7 Esc return");
        EXPECT_EQ(preview.page_count, 5u);
        // The document copy is needed only for typesetting, so it is gone once a snapshot exists.
        EXPECT_FALSE(preview.document);
        // The page on hand answers the same request: no job.
        spawn_preview_render(preview, request);
        EXPECT_FALSE(preview.results);
    }
    EXPECT_EQ(fakes.generated, 1);
    EXPECT_EQ(fakes.rendered, 3);
    EXPECT_EQ(fakes.last_document_size, 3u);
}

TEST(PreviewState, AReplyOfAnEarlierGenerationIsDropped) {
    PreviewFakes fakes;
    // The fake typesetter waits at its gate, which keeps the job running while the test restarts
    // the preview. Waiting for the count first makes sure the job has really begun.
    fakes.hold_generation = true;
    PrintPreviewState preview;
    preview.services = fakes.services();
    start_print_preview(preview, document_of("first"));
    spawn_preview_render(preview, kitty_request(1));
    ASSERT_TRUE(preview.results);
    ASSERT_TRUE(test::await_count(fakes.generated, 1));
    // A copy shares the state of the flag it was made from, so the first job can still be asked
    // about after the restart.
    const CancelFlag first_job = preview.cancel;

    // F5 while typesetting: the job is told to stop, and no second job
    // starts while it runs.
    start_print_preview(preview, document_of("second copy"));
    EXPECT_TRUE(first_job.is_cancelled());
    spawn_preview_render(preview, kitty_request(1));
    EXPECT_EQ(fakes.generated, 1);

    fakes.gate.open();
    // The old job's reply is still taken, because that frees the slot for the next job. Its
    // generation no longer matches, so page, count and message stay as the restart left them.
    ASSERT_TRUE(await_reply(preview));
    EXPECT_FALSE(preview.page);
    EXPECT_FALSE(preview.stopped);
    EXPECT_EQ(preview.page_count, 0u);
    EXPECT_EQ(preview.message, "Generating PDF snapshot\u2026 Esc returns to editing");

    spawn_preview_render(preview, kitty_request(1));
    ASSERT_TRUE(await_reply(preview));
    ASSERT_TRUE(preview.page);
    EXPECT_EQ(fakes.generated, 2);
    // The length of "second copy", 11, shows that the restart's document was typeset and not the
    // first one.
    EXPECT_EQ(fakes.last_document_size, 11u);
}

TEST(PreviewState, LeavingDropsTheLateReply) {
    PreviewFakes fakes;
    fakes.hold_generation = true;
    PrintPreviewState preview;
    preview.services = fakes.services();
    start_print_preview(preview, document_of("x"));
    spawn_preview_render(preview, kitty_request(1));
    const std::uint64_t generation = preview.generation;
    leave_print_preview(preview);
    EXPECT_TRUE(preview.cancel.is_cancelled());
    // Raising the generation is what makes the outstanding reply stale. Cancelling alone would not
    // be enough, as a job may finish before it looks at the flag.
    EXPECT_EQ(preview.generation, generation + 1);
    fakes.gate.open();
    // The reply is still received after leaving, but nothing of it may be stored: no page, no
    // snapshot, no request.
    ASSERT_TRUE(await_reply(preview));
    EXPECT_FALSE(preview.page);
    EXPECT_FALSE(preview.snapshot);
    EXPECT_FALSE(preview.page_request);
}

TEST(PreviewState, AFailureStopsFurtherJobs) {
    PreviewFakes fakes;
    PrintPreviewState preview;
    preview.services = fakes.services();
    // Only the typesetting is replaced, so its error text has to travel through the worker's reply
    // into the message unchanged.
    preview.services.generate = [](const Document&,
                                   const CancelFlag&) -> std::expected<SharedPreviewSnapshot, std::string> {
        return std::unexpected(std::string("cannot run lualatex: not found"));
    };
    start_print_preview(preview, Document{});
    spawn_preview_render(preview, kitty_request(1));
    ASSERT_TRUE(await_reply(preview));
    EXPECT_TRUE(preview.stopped);
    EXPECT_EQ(preview.message, "cannot run lualatex: not found");
    // While the preview is stopped a request does nothing, so repeated calls do not run the
    // failing step again and the message stays readable.
    spawn_preview_render(preview, kitty_request(1));
    EXPECT_FALSE(preview.results);
    // A fresh start clears the stop.
    start_print_preview(preview, Document{});
    EXPECT_FALSE(preview.stopped);
}

TEST(PreviewState, AWorkerThatDiesStopsThePreview) {
    PreviewFakes fakes;
    PrintPreviewState preview;
    preview.services = fakes.services();
    // This throws instead of returning an error, so there is no ordinary failure reply. The
    // exception's own text must not show up; the fixed message takes its place.
    preview.services.render = [](const SharedPreviewSnapshot&, std::uint32_t, std::uint32_t, std::uint32_t,
                                 const CancelFlag&) -> std::expected<RenderedPage, std::string> {
        throw std::runtime_error("lost inside the worker");
    };
    start_print_preview(preview, Document{});
    spawn_preview_render(preview, kitty_request(1));
    ASSERT_TRUE(await_reply(preview));
    EXPECT_TRUE(preview.stopped);
    EXPECT_EQ(preview.message, "Print-preview worker stopped");
    // The ended thread has been cleaned up as well, not just reported.
    EXPECT_FALSE(preview.worker.running());
}

TEST(PreviewState, AThreadThatCannotStartStopsThePreview) {
    PreviewFakes fakes;
    PrintPreviewState preview;
    preview.services = fakes.services();
    // The starter throws what std::thread throws when the system has no room for another thread.
    preview.services.starter = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    start_print_preview(preview, Document{});
    spawn_preview_render(preview, kitty_request(1));
    // No receiver may be left behind, or the preview would wait for a reply that no thread will
    // send.
    EXPECT_FALSE(preview.results);
    EXPECT_TRUE(preview.stopped);
    // The text is built from the error number, EAGAIN, and not from the exception's what().
    EXPECT_EQ(preview.message, "Cannot start preview worker: " + IoError::from_errno(EAGAIN).message);
    EXPECT_EQ(fakes.generated, 0);
}

TEST(PreviewState, TheWorkerThreadIsNamed) {
    PreviewFakes fakes;
    PrintPreviewState preview;
    preview.services = fakes.services();
    // Shared ownership is needed because the lambda stored in the preview writes to it, and this
    // local is destroyed before the preview is.
    auto name = std::make_shared<std::string>();
    // The fake is copied out before the member is overwritten; the wrapper calls this copy, so
    // typesetting still works.
    const GeneratePreview generate = preview.services.generate;
    preview.services.generate = [name, generate](const Document& document, const CancelFlag& cancel) {
        // This path names whichever thread reads it, so it has to be read inside the worker's own
        // call.
        std::ifstream comm("/proc/thread-self/comm");
        std::getline(comm, *name);
        return generate(document, cancel);
    };
    start_print_preview(preview, Document{});
    spawn_preview_render(preview, kitty_request(1));
    ASSERT_TRUE(await_reply(preview));
    EXPECT_EQ(*name, "print-preview");
}

TEST(PreviewState, DroppingTheStateCancelsAndJoins) {
    PreviewFakes fakes;
    // It is shared with the worker and lives outside the inner scope, so it can be checked after
    // the preview is gone.
    auto saw_cancel = std::make_shared<std::atomic<bool>>(false);
    {
        PrintPreviewState preview;
        preview.services = fakes.services();
        preview.services.generate = [saw_cancel](
                                        const Document&,
                                        const CancelFlag& cancel) -> std::expected<SharedPreviewSnapshot, std::string> {
            // The limit turns a cancel that never comes into a failed expectation instead of an
            // endless loop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!cancel.is_cancelled() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The pause keeps the worker busy after the cancel. A destructor that cancelled
            // without joining would reach the check below while the value was still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            *saw_cancel = cancel.is_cancelled();
            return std::unexpected(std::string(kCancelledMessage));
        };
        start_print_preview(preview, Document{});
        spawn_preview_render(preview, kitty_request(1));
        ASSERT_TRUE(preview.worker.running());
    }
    // The body had finished before the state was gone.
    EXPECT_TRUE(*saw_cancel);
}

}  // namespace
}  // namespace vt
