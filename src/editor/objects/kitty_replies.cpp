#include "editor/objects/kitty_replies.hpp"

#include <algorithm>

namespace vt {

namespace {

template <typename Map>
void forget_id(Map& map, std::uint32_t id) {
    std::erase_if(map, [id](const auto& entry) { return entry.second == id; });
}

// A refused glyph image is forgotten so that it is sent afresh once; a
// second refusal of the same glyph stops it being sent. True when the id
// was a glyph's.
bool forget_refused_glyph(RasterWorker& worker, std::unordered_map<GlyphRequest, std::uint32_t, GlyphRequestHash>& ids,
                          std::uint32_t id) {
    const auto it = std::find_if(ids.begin(), ids.end(), [id](const auto& entry) { return entry.second == id; });
    if (it == ids.end()) return false;
    const GlyphRequest request = it->first;
    ids.erase(it);
    if (!worker.glyph_refused.insert(request).second) {
        worker.glyph_refused.erase(request);
        worker.glyph_failed.insert(request);
    }
    return true;
}

}  // namespace

bool take_kitty_reply(EditorState& state, const KittyReply& reply) {
    const KittyMedium medium = state.kitty.medium;
    const KittyReplyOutcome outcome = handle_kitty_reply(state.kitty, reply);
    RasterWorker& worker = state.raster_worker;
    // An answer that changes nothing draws no frame: a screen that sends its
    // images afresh in every frame would otherwise be answered, drawn and
    // answered again without end. A new medium shows in the equation editor.
    if (outcome.kind == KittyReplyKind::Nothing) return state.kitty.medium != medium;
    state.status = state.kitty.last_error.value_or("");
    switch (outcome.kind) {
        case KittyReplyKind::Nothing: break;
        case KittyReplyKind::ReferenceFailed:
            forget_id(worker.object_kitty_ids, outcome.image_id);
            forget_id(state.glyphs.glyph_kitty_ids, outcome.image_id);
            state.print_preview.preview_shown.reset();
            reset_raster_pending(worker);
            return true;
        case KittyReplyKind::ImageFailed: break;
    }
    if (forget_refused_glyph(worker, state.glyphs.glyph_kitty_ids, outcome.image_id)) return true;
    for (auto it = worker.object_kitty_ids.begin(); it != worker.object_kitty_ids.end(); ++it) {
        if (it->second != outcome.image_id) continue;
        const RenderKey key = it->first;
        worker.object_kitty_ids.erase(it);
        if (worker.kitty_refused.insert(key).second) return true;
        worker.kitty_refused.erase(key);
        const std::string error = state.kitty.last_error.value_or(reply.message.value_or(""));
        worker.renders.insert_or_assign(key, RenderEntry{render_state::Failed{error}, worker.frame});
        ++state.renders_version;
        return true;
    }
    return true;
}

}  // namespace vt
