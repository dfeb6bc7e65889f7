// The render cache and the raster thread's jobs, with the jobs served inline.
#include "editor/workers/raster_worker.hpp"

#include <gtest/gtest.h>

#include "media/graphic/image_import.hpp"
#include "media/graphic/png_encoder.hpp"

namespace vt {
namespace {

// The colours are part of the render key, so one fixed set keeps the keys made in these tests
// comparable.
const ObjectColors kColors{GraphicsBackend::Kitty, Rgb{0, 0, 0}, Rgb{255, 255, 255}};

// Cell size and colours are the same for each key, so two keys differ only through their text.
RenderKey key_of(std::string text) { return object_render_key(std::move(text), 8, 16, kColors); }

// True means that a job was really queued. A known key, a full queue or a cache with nothing to
// evict gives false.
bool queue(RasterWorker& worker, const std::string& source) {
    return queue_raster_job(worker, key_of(source), source, std::nullopt);
}

// The lookup is not a pure read: it marks the entry as asked for in the current frame, which
// protects it from eviction.
bool is_pending(RasterWorker& worker, const std::string& source) {
    const RenderState* state = render_state_of(worker, key_of(source));
    return state != nullptr && std::holds_alternative<render_state::Pending>(*state);
}

// A worker whose cache holds `count` finished renders, "e0" oldest.
std::pair<RasterWorker, RasterWorkerEnds> worker_with_done(std::size_t count) {
    auto [worker, ends] = make_raster_worker();
    for (std::size_t i = 0; i < count; ++i) {
        // A new frame per entry gives each its own age, so the eviction order is fixed.
        begin_render_frame(worker);
        worker.renders[key_of("e" + std::to_string(i))] =
            RenderEntry{render_state::Done{std::make_shared<std::vector<CellImageTile>>()}, worker.frame};
    }
    // One more frame begins so that none of the entries counts as used by the current one;
    // otherwise the last could not be evicted.
    begin_render_frame(worker);
    return {std::move(worker), std::move(ends)};
}

TEST(RenderCache, AKnownKeyIsNeverQueuedAgainFailedIncluded) {
    auto [worker, ends] = make_raster_worker();
    // A failure stays in the cache like a finished render. Without that, a source that cannot be
    // drawn would be queued again on each request.
    worker.renders[key_of("bad")] = RenderEntry{render_state::Failed{"no"}, 0};
    EXPECT_FALSE(queue(worker, "bad"));
    EXPECT_TRUE(queue(worker, "x"));
    EXPECT_FALSE(queue(worker, "x"));
    EXPECT_TRUE(is_pending(worker, "x"));
    EXPECT_EQ(ends.jobs.try_receive().value->key, key_of("x"));
    EXPECT_EQ(ends.jobs.try_receive().status, ReceiveStatus::Empty);
}

TEST(RenderCache, AFullQueueRecordsNothingSoTheNextFrameOffersAgain) {
    auto [worker, ends] = make_raster_worker();
    for (std::size_t i = 0; i < kRasterJobQueue; ++i) EXPECT_TRUE(queue(worker, "q" + std::to_string(i)));
    EXPECT_FALSE(queue(worker, "late"));
    // A pending entry without a job behind it would never be resolved, and it would keep the key
    // from being offered again.
    EXPECT_EQ(render_state_of(worker, key_of("late")), nullptr);
    ASSERT_TRUE(serve_queued_raster_jobs(ends));
    EXPECT_TRUE(queue(worker, "late"));
}

TEST(RenderCache, EvictsTheLeastRecentlyUsedButNothingTheFrameAskedFor) {
    auto [worker, ends] = worker_with_done(kRenderCacheLimit);
    // e0 is the oldest; asked for in this frame it stays and e1 goes.
    ASSERT_NE(render_state_of(worker, key_of("e0")), nullptr);
    EXPECT_TRUE(queue(worker, "new"));
    EXPECT_NE(render_state_of(worker, key_of("e0")), nullptr);
    EXPECT_EQ(render_state_of(worker, key_of("e1")), nullptr);
    // One entry left for the one that came in, so the cache stays at its limit.
    EXPECT_EQ(worker.renders.size(), kRenderCacheLimit);
}

TEST(RenderCache, NothingQueuedWhenEveryEntryIsPendingOrInUse) {
    auto [worker, ends] = worker_with_done(kRenderCacheLimit);
    // The lookups mark each entry as in use by this frame; the returned states do not matter.
    for (std::size_t i = 0; i < kRenderCacheLimit; ++i) (void)render_state_of(worker, key_of("e" + std::to_string(i)));
    EXPECT_FALSE(queue(worker, "new"));
    EXPECT_EQ(worker.renders.size(), kRenderCacheLimit);

    // These entries are old and unused by the frame, yet cannot go either, because their results
    // are still due.
    auto [pending, pending_ends] = make_raster_worker();
    for (std::size_t i = 0; i < kRenderCacheLimit; ++i) {
        pending.renders[key_of("p" + std::to_string(i))] = RenderEntry{render_state::Pending{}, 0};
    }
    begin_render_frame(pending);
    EXPECT_FALSE(queue(pending, "new"));
    EXPECT_EQ(pending_ends.jobs.try_receive().status, ReceiveStatus::Empty);
}

TEST(RenderCache, ResultsBecomeDoneOrFailedAndTheErrorIsKept) {
    auto [worker, ends] = make_raster_worker();
    EXPECT_TRUE(queue(worker, "x^2"));
    RenderKey zero = key_of("y");
    // The zero width is accepted into the queue and fails only when the job is rendered, so the
    // failure comes back as a result.
    zero.cell_width = 0;
    ASSERT_TRUE(queue_raster_job(worker, zero, "y", std::nullopt));
    // Polling reports whether anything arrived; nothing has been served yet.
    EXPECT_FALSE(poll_raster_results(worker));
    ASSERT_TRUE(serve_queued_raster_jobs(ends));
    EXPECT_TRUE(poll_raster_results(worker));

    const CellImage* image = rendered_image(worker, key_of("x^2"));
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->width, 0u);
    EXPECT_GT(image->columns, 0u);
    // get_if on a null pointer gives null, so a missing entry fails the next assertion instead of
    // crashing.
    const auto* failed = std::get_if<render_state::Failed>(render_state_of(worker, zero));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error, "terminal reported a zero-sized cell or preview area");
    EXPECT_EQ(worker.last_error, failed->error);
}

TEST(RasterJobs, EachKindRendersItsOwnWay) {
    // 4 x 6 pixels of 3 bytes, all mid-grey.
    const Bytes pixels(4 * 6 * 3, 0x80);
    const auto png = encode_rgb_png_file(pixels, 4, 6);
    ASSERT_TRUE(png.has_value());
    const auto picture = import_image(*png);
    ASSERT_TRUE(picture.has_value());

    // An object that carries a picture needs no source text; its key is built from the picture's
    // own key.
    RasterJob object{object_render_key(picture->key(), 8, 16, kColors), "", *picture};
    const RasterResult shown = render_raster_job(object);
    const auto* tiles = std::get_if<RenderTiles>(&shown.outcome);
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ((*tiles)->size(), 1u);
    // Cross-multiplying checks the 4:6 shape without rounding: 8 x 12 would give 48 on both sides.
    EXPECT_EQ((*tiles)->front().image.width * 6, (*tiles)->front().image.height * 4);

    // The same kind of key is turned into a viewport job, which has an area in pixels to fit into.
    RenderKey viewport = key_of("a over b");
    viewport.kind = RenderKind::Viewport;
    viewport.viewport_width = 320;
    viewport.viewport_height = 160;
    const RasterResult fitted = render_raster_job(RasterJob{viewport, "a over b", {}});
    ASSERT_TRUE(std::holds_alternative<RenderTiles>(fitted.outcome));
    EXPECT_FALSE(std::get<RenderTiles>(fitted.outcome)->empty());
}

TEST(RasterWorker, TheThreadServesJobsUntilTheEditorLetsGo) {
    RasterWorker worker = start_raster_worker();
    ASSERT_TRUE(queue(worker, "x"));
    // At most 2000 waits of 5 ms, about 10 seconds, before the check below fails.
    for (int i = 0; i < 2000 && !poll_raster_results(worker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // There is no stop call; destroying the worker at the end of the test is what lets the thread
    // go.
    EXPECT_NE(rendered_image(worker, key_of("x")), nullptr);
}

}  // namespace
}  // namespace vt
