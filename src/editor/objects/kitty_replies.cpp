#include "editor/objects/kitty_replies.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "editor/core/editor_state.hpp"

namespace vt {

namespace {

template <typename Map>
void forget_id(Map& map, std::uint32_t id) {
    std::erase_if(map, [id](const auto& entry) { return entry.second == id; });
}

template <typename Map>
std::optional<typename Map::key_type> key_of(const Map& map, std::uint32_t id) {
    const auto it = std::find_if(map.begin(), map.end(), [id](const auto& entry) { return entry.second == id; });
    if (it == map.end()) return std::nullopt;
    return it->first;
}

// A refused id still mapped to a key. Refused in the answer to the key's
// own transmission sent again (the key is in `resent`), the image fails and
// its key is given; otherwise the terminal dropped the image, which is
// forgotten and marked to be sent again by the next frame, asking for the
// answer. Nothing happens to an id that is not mapped.
enum class Refusal : std::uint8_t { NotMapped, Dropped, Failed };

template <typename Map, typename Set>
Refusal refuse(Map& ids, Set& resent, std::uint32_t id, std::optional<typename Map::key_type>& failed) {
    const auto key = key_of(ids, id);
    if (!key) return Refusal::NotMapped;
    ids.erase(*key);
    if (resent.erase(*key) > 0) {
        failed = *key;
        return Refusal::Failed;
    }
    resent.insert(*key);
    return Refusal::Dropped;
}

// The OK for an image sent again: the terminal holds it now.
template <typename Map, typename Set>
void accept(const Map& ids, Set& resent, std::uint32_t id) {
    if (const auto key = key_of(ids, id)) resent.erase(*key);
}

}  // namespace

bool take_kitty_reply(EditorState& state, const KittyReply& reply) {
    RasterWorker& worker = state.raster_worker;
    auto& glyph_ids = state.glyphs.glyph_kitty_ids;
    const KittyMedium medium = state.kitty.medium;
    if (!reply.message) {
        accept(worker.object_kitty_ids, worker.kitty_refused, reply.image_id);
        accept(glyph_ids, worker.glyph_refused, reply.image_id);
    }
    const KittyReplyOutcome outcome = handle_kitty_reply(state.kitty, reply);
    // An answer that changes nothing draws no frame: a screen that sends its
    // images afresh in every frame would otherwise be answered, drawn and
    // answered again without end. A new medium shows in the equation editor.
    if (outcome.kind == KittyReplyKind::Nothing) return state.kitty.medium != medium;
    const std::uint32_t id = outcome.image_id;
    if (outcome.kind == KittyReplyKind::ReferenceFailed) {
        state.status = state.kitty.last_error.value_or("");
        forget_id(worker.object_kitty_ids, id);
        forget_id(glyph_ids, id);
        state.print_preview.preview_shown.reset();
        reset_raster_pending(worker);
        return true;
    }
    // A refused placement of an image the terminal dropped: sent again by
    // the next frame, once per key however often this happens, without a
    // word in the status line.
    std::optional<GlyphRequest> failed_glyph;
    const Refusal glyph = refuse(glyph_ids, worker.glyph_refused, id, failed_glyph);
    std::optional<RenderKey> failed_object;
    const Refusal object = refuse(worker.object_kitty_ids, worker.kitty_refused, id, failed_object);
    if (glyph == Refusal::Dropped || object == Refusal::Dropped) return true;
    // A refusal for an image already forgotten: a placement written before
    // the image was sent again.
    const bool not_held = reply.message && std::string_view(*reply.message).starts_with("ENOENT");
    if (glyph == Refusal::NotMapped && object == Refusal::NotMapped && not_held) return false;
    // Refused in the answer to its own transmission, or an image of another
    // screen: the terminal cannot show it.
    state.status = state.kitty.last_error.value_or("");
    if (failed_glyph) worker.glyph_failed.insert(*failed_glyph);
    if (failed_object) {
        const std::string error = state.kitty.last_error.value_or(reply.message.value_or(""));
        worker.renders.insert_or_assign(*failed_object, RenderEntry{render_state::Failed{error}, worker.frame});
        ++state.renders_version;
    }
    return true;
}

}  // namespace vt
