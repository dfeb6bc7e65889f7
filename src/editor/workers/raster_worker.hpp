// The object raster thread and its client side on the main thread: render
// jobs go out through a queue of 16 offered without waiting, results come
// back through an unbounded queue taken once per pass of the loop. The
// render cache records each key as Pending, Done or Failed; it holds at most
// 128 keys and gives way by least recent use, never dropping a key the
// current frame asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/channel.hpp"
#include "editor/workers/graphic_payload.hpp"
#include "editor/workers/render_key.hpp"
#include "editor/workers/shown_viewport.hpp"
#include "editor/workers/worker_thread.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/graphic/originals/original_image.hpp"
#include "terminal/legacy_glyph/glyph_request.hpp"

namespace vt {

inline constexpr std::size_t kRasterJobQueue = 16;
inline constexpr std::size_t kRenderCacheLimit = 128;
inline constexpr std::uint32_t kFirstKittyImageId = 1464926208;

using RenderTiles = std::shared_ptr<const std::vector<CellImageTile>>;
// For a viewport render on the sixel or braille backend, each tile as that
// backend writes it (none where a tile shows nothing), in tile order.
using ViewportPayloads = std::shared_ptr<const std::vector<std::optional<GraphicPayload>>>;

namespace render_state {
struct Pending {};
struct Done {
    RenderTiles tiles;
    ViewportPayloads payloads = nullptr;
};
struct Failed {
    std::string error;
};
}  // namespace render_state
using RenderState = std::variant<render_state::Pending, render_state::Done, render_state::Failed>;

struct RasterJob {
    RenderKey key;
    // The equation's source; its preview is built by the worker.
    std::string equation_source;
    std::optional<OriginalImage> image;
};

struct RasterResult {
    RenderKey key;
    std::variant<RenderTiles, std::string> outcome;  // the tiles or the error text
    ViewportPayloads payloads = nullptr;
};

// One cache entry and the frame that last asked for it.
struct RenderEntry {
    RenderState state;
    std::uint64_t used = 0;
};

// The worker's ends of the two queues.
struct RasterWorkerEnds {
    Receiver<RasterJob> jobs;
    Sender<RasterResult> results;
};

struct RasterWorker {
    std::optional<Sender<RasterJob>> jobs;
    std::optional<Receiver<RasterResult>> results;
    std::optional<ShownViewport> shown_viewport;
    std::unordered_map<RenderKey, RenderEntry, RenderKeyHash> renders;
    std::unordered_map<RenderKey, std::uint32_t, RenderKeyHash> object_kitty_ids;
    // Sixel and braille crops of object images; emptied whole when full.
    std::unordered_map<CropKey, SharedPayload, CropKeyHash> crop_payloads;
    // Keys whose image the terminal dropped: sent again asking for the answer
    // (awaited while mapped to an id); refused in that answer, Failed.
    std::unordered_set<RenderKey, RenderKeyHash> kitty_refused;
    // The same for legacy glyph images; a glyph refused in that answer is
    // never sent again (the character shows as text).
    std::unordered_set<GlyphRequest, GlyphRequestHash> glyph_refused;
    std::unordered_set<GlyphRequest, GlyphRequestHash> glyph_failed;
    std::optional<std::string> last_error;
    std::uint32_t kitty_image_counter = kFirstKittyImageId;
    // Counts frames; entries used in the current one are never evicted.
    std::uint64_t frame = 1;
};

// A worker with its queues made and the thread's ends handed back, for a
// caller that runs the jobs itself.
std::pair<RasterWorker, RasterWorkerEnds> make_raster_worker();
// A worker whose detached thread serves the jobs.
RasterWorker start_raster_worker(const ThreadStarter& starter = start_thread);

// The thread body: serves jobs until the job queue closes or nobody takes
// results any more.
void raster_worker_main(RasterWorkerEnds ends);
// Serves the jobs queued now, without waiting (for callers that drive the
// worker themselves); false once the editor's ends are gone.
bool serve_queued_raster_jobs(RasterWorkerEnds& ends);
// Renders one job.
RasterResult render_raster_job(const RasterJob& job);

// Starts a new frame: keys asked for from now on are the frame's own.
void begin_render_frame(RasterWorker& worker);

// Queues the render of `key` unless it is known (in any state). Gives way to
// the least recently used key that is neither Pending nor asked for in this
// frame; with none such, or a full queue, nothing is queued or recorded.
// True when a job went out.
bool queue_raster_job(RasterWorker& worker, const RenderKey& key, const std::string& equation_source,
                      const std::optional<OriginalImage>& image);

// Takes every result waiting; an error is also kept in `last_error`. True
// when at least one was taken.
bool poll_raster_results(RasterWorker& worker);

// Forgets the equation editor's preview so that it asks again.
void reset_raster_pending(RasterWorker& worker);

// The first tile's image of a finished render of this key; marks the key
// used by the frame.
const CellImage* rendered_image(RasterWorker& worker, const RenderKey& key);

// The render state of a key, marking it used by the frame; none when unknown.
const RenderState* render_state_of(RasterWorker& worker, const RenderKey& key);

}  // namespace vt
