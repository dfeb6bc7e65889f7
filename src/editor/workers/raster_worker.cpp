/*
 * Renders equations, font text and images into cell tiles on a background thread, and keeps the
 * main thread's cache of the results. A frame begins by raising the frame counter; queueing then
 * records a key as Pending and sends its job, and polling later replaces that state with Done or
 * Failed. The two sides share nothing but the two queues, so the cache needs no lock. Lookups also
 * stamp the entry with the current frame, which is what protects it from eviction.
 */
#include "editor/workers/raster_worker.hpp"

#include <chrono>

#include "editor/workers/equation_viewport.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/scene/render_equation.hpp"
#include "media/equation_raster/tiles/equation_tiles.hpp"
#include "media/equation_raster/tiles/sample_tiles.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/graphic/graphic_preview.hpp"

namespace vt {

namespace {

RasterResult one_tile(const RenderKey& key, CellImage image) {
    auto tiles = std::make_shared<std::vector<CellImageTile>>();
    tiles->push_back(CellImageTile{std::move(image), 0, 0});
    return {key, RenderTiles(std::move(tiles)), nullptr};
}

RasterResult tiles_of(const RenderKey& key, std::vector<CellImageTile> tiles) {
    return {key, RenderTiles(std::make_shared<const std::vector<CellImageTile>>(std::move(tiles))), nullptr};
}

RasterResult failure(const RenderKey& key, std::string text) { return {key, std::move(text), nullptr}; }

// A viewport's tiles with the sixel or braille form of each, for those
// backends; the first tile that cannot be converted fails the job.
RasterResult viewport_tiles(const RenderKey& key, std::vector<CellImageTile> tiles) {
    const GraphicsBackend backend = key.colors.backend;
    // Other backends get their tiles with a null payload list.
    if (backend != GraphicsBackend::Sixel && backend != GraphicsBackend::Braille)
        return tiles_of(key, std::move(tiles));
    auto payloads = std::make_shared<std::vector<std::optional<GraphicPayload>>>();
    payloads->reserve(tiles.size());
    for (const CellImageTile& tile : tiles) {
        auto payload = render_equation_viewport(tile.image, key.colors, key.cell_width, key.cell_height,
                                                tile.image.columns, 0, tile.image.rows, 0, tile.image.columns);
        if (!payload) return failure(key, payload.error().message);
        // One entry is added per tile, even an empty one, so that payload i belongs to tile i.
        payloads->push_back(std::move(*payload));
    }
    // The tiles are moved only after the loop has finished reading them.
    RasterResult result = tiles_of(key, std::move(tiles));
    result.payloads = std::move(payloads);
    return result;
}

// A job rendered with every exception caught: one escaping the thread would
// end the process with the terminal left raw.
RasterResult render_caught(const RasterJob& job) {
    try {
        return render_raster_job(job);
    } catch (const std::exception& error) {
        return failure(job.key, error.what());
    } catch (...) {
        return failure(job.key, "Object render failed");
    }
}

}  // namespace

RasterResult render_raster_job(const RasterJob& job) {
    const RenderKey& key = job.key;
    const Rgb colour = key.colors.text;
    // The key's kind is tested first: a viewport is font text when a family is set and an equation
    // otherwise, and any image in the job is ignored. Outside a viewport, an image takes
    // precedence over the equation source.
    if (key.kind == RenderKind::Viewport) {
        if (key.family) {
            const ResolvedFace face = resolve_font_face(*key.family, false, false);
            if (!face.face) return failure(key, "No font face available");
            auto tiles = split_raster_tiles(*face.face, key.text, key.cell_width, key.cell_height, key.viewport_width,
                                            key.viewport_height, colour);
            if (!tiles) return failure(key, tiles.error().message);
            return viewport_tiles(key, std::move(*tiles));
        }
        auto tiles = render_equation_tiles(equation_from_source(job.equation_source), key.cell_width, key.cell_height,
                                           colour, key.viewport_width, key.viewport_height);
        if (!tiles) return failure(key, tiles.error().message());
        return viewport_tiles(key, std::move(*tiles));
    }
    if (job.image) {
        auto image = graphic_preview_image(*job.image, key.cell_width, key.cell_height);
        if (!image) return failure(key, image.error().message);
        return one_tile(key, std::move(*image));
    }
    auto image =
        render_equation_image(equation_from_source(job.equation_source), key.cell_width, key.cell_height, colour);
    if (!image) return failure(key, image.error().message());
    return one_tile(key, std::move(*image));
}

std::pair<RasterWorker, RasterWorkerEnds> make_raster_worker() {
    auto [job_sender, job_receiver] = make_channel<RasterJob>(kRasterJobQueue);
    // No limit on this queue, so the worker does not wait for the main thread to collect results.
    auto [result_sender, result_receiver] = make_channel<RasterResult>(std::nullopt);
    RasterWorker worker;
    worker.jobs.emplace(std::move(job_sender));
    worker.results.emplace(std::move(result_receiver));
    return {std::move(worker), RasterWorkerEnds{std::move(job_receiver), std::move(result_sender)}};
}

RasterWorker start_raster_worker(const ThreadStarter& starter) {
    auto [worker, ends] = make_raster_worker();
    // Held through a shared pointer so that the lambda stays copyable while the ends themselves
    // are moved out once, into the thread body.
    auto shared = std::make_shared<RasterWorkerEnds>(std::move(ends));
    spawn_worker(
        "object-raster", [shared] { raster_worker_main(std::move(*shared)); }, starter)
        .detach();
    // A structured binding is not moved implicitly on return, so the move is spelled out.
    return std::move(worker);
}

void raster_worker_main(RasterWorkerEnds ends) {
    while (true) {
        auto job = ends.jobs.receive_for(std::chrono::seconds(1));
        if (job.status == ReceiveStatus::Disconnected) return;
        // A second without a job is no failure; the loop simply waits again.
        if (job.status != ReceiveStatus::Received) continue;
        if (ends.results.send(render_caught(*job.value)) != SendResult::Sent) return;
    }
}

bool serve_queued_raster_jobs(RasterWorkerEnds& ends) {
    while (true) {
        auto job = ends.jobs.try_receive();
        if (job.status == ReceiveStatus::Disconnected) return false;
        if (job.status != ReceiveStatus::Received) return true;
        if (ends.results.send(render_caught(*job.value)) != SendResult::Sent) return false;
    }
}

// Entries stamped with the previous frame become evictable from here on: one used in frame 7 is
// protected while the counter is 7, and open to eviction at 8.
void begin_render_frame(RasterWorker& worker) { ++worker.frame; }

bool queue_raster_job(RasterWorker& worker, const RenderKey& key, const std::string& equation_source,
                      const std::optional<OriginalImage>& image) {
    // A Failed key counts as known too, so a failing render is not repeated while its entry stays
    // in the cache.
    if (const auto known = worker.renders.find(key); known != worker.renders.end()) {
        known->second.used = worker.frame;
        return false;
    }
    if (!worker.jobs) return false;
    if (worker.renders.size() >= kRenderCacheLimit) {
        auto victim = worker.renders.end();
        for (auto it = worker.renders.begin(); it != worker.renders.end(); ++it) {
            // The job of a Pending key is still under way; dropping the entry would let the same
            // key be queued a second time.
            if (std::holds_alternative<render_state::Pending>(it->second.state)) continue;
            if (it->second.used >= worker.frame) continue;
            // In frame 9, with entries used at 9, 4 and 6, the first is protected and the one used
            // at 4 is chosen. On a tie the entry met first stays the victim.
            if (victim == worker.renders.end() || it->second.used < victim->second.used) victim = it;
        }
        if (victim == worker.renders.end()) return false;
        worker.renders.erase(victim);
    }
    // Sent before it is recorded: a Pending entry without a job would get no result, and since
    // eviction passes over Pending keys it would block the key for good.
    if (worker.jobs->try_send(RasterJob{key, equation_source, image}) != SendResult::Sent) return false;
    worker.renders.insert_or_assign(key, RenderEntry{render_state::Pending{}, worker.frame});
    return true;
}

bool poll_raster_results(RasterWorker& worker) {
    if (!worker.results) return false;
    bool taken = false;
    while (true) {
        auto received = worker.results->try_receive();
        // An empty queue and a closed one both end the loop, and the return value tells only
        // whether something was taken before.
        if (received.status != ReceiveStatus::Received) return taken;
        taken = true;
        RasterResult& result = *received.value;
        // Normally finds the Pending entry made when the job was queued. A key no longer in the
        // map gets a new entry with use 0, which makes it an early candidate for eviction. The use
        // stamp is not renewed by a result's arrival.
        RenderEntry& entry = worker.renders[result.key];
        if (auto* error = std::get_if<std::string>(&result.outcome)) {
            // Copied first, because the next line moves the text into the cache entry.
            worker.last_error = *error;
            entry.state = render_state::Failed{std::move(*error)};
        } else {
            entry.state =
                render_state::Done{std::get<RenderTiles>(std::move(result.outcome)), std::move(result.payloads)};
        }
    }
}

void reset_raster_pending(RasterWorker& worker) { worker.shown_viewport.reset(); }

const RenderState* render_state_of(RasterWorker& worker, const RenderKey& key) {
    const auto it = worker.renders.find(key);
    if (it == worker.renders.end()) return nullptr;
    it->second.used = worker.frame;
    // An unordered_map keeps its elements in place when it grows, so the pointer holds until the
    // entry is erased. The stamp above keeps queue_raster_job from erasing it during this frame,
    // but a poll may still change the state behind it.
    return &it->second.state;
}

const CellImage* rendered_image(RasterWorker& worker, const RenderKey& key) {
    const RenderState* state = render_state_of(worker, key);
    if (state == nullptr) return nullptr;
    const auto* done = std::get_if<render_state::Done>(state);
    // Unknown, Pending, Failed and tileless keys all give null; those that are in the cache have
    // been stamped as used all the same. The returned image belongs to the cache entry's tiles, so
    // it must not be kept beyond them.
    if (done == nullptr || !done->tiles || done->tiles->empty()) return nullptr;
    return &done->tiles->front().image;
}

}  // namespace vt
