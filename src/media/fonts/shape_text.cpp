/*
 * Shapes text with HarfBuzz and turns the result into character positions. shape_text goes through
 * the face's shaping cache, giving it shape_run as the way to make a run. shape_run uses a buffer
 * belonging to the calling thread and copies the glyphs out, so its result does not depend on that
 * buffer. cluster_advances adds the glyph advances up by cluster and spreads each cluster's width
 * over its characters.
 */
#include "media/fonts/shape_text.hpp"

#include <hb.h>

#include <algorithm>
#include <climits>
#include <map>

#include "base/broken_invariant.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// A shaping buffer of this thread's own, emptied before each run.
class ThreadShapingBuffer {
  public:
    ThreadShapingBuffer() : buffer_(hb_buffer_create()) {}
    ~ThreadShapingBuffer() { hb_buffer_destroy(buffer_); }
    // The destructor releases the buffer, so a copy would release it twice.
    ThreadShapingBuffer(const ThreadShapingBuffer&) = delete;
    ThreadShapingBuffer& operator=(const ThreadShapingBuffer&) = delete;

    hb_buffer_t* fresh() {
        hb_buffer_clear_contents(buffer_);
        return buffer_;
    }

  private:
    hb_buffer_t* buffer_;
};

// The shaper's output for the text; a run longer than its buffer can hold
// (or allocate) gives no glyphs.
SharedShapedText shape_run(hb_font_t* font, std::string_view text) {
    auto shaped = std::make_shared<ShapedText>();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return shaped;
    thread_local ThreadShapingBuffer buffers;
    hb_buffer_t* buffer = buffers.fresh();
    const int length = static_cast<int>(text.size());
    // With offset 0 and the full length, the clusters come back as byte offsets into text, which
    // cluster_advances relies on.
    hb_buffer_add_utf8(buffer, text.data(), length, 0, length);
    // Clearing the buffer also dropped its direction and script, and shaping needs a direction, so
    // they are set anew for each run.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned info_count = 0, position_count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &info_count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &position_count);
    const unsigned count = std::min(info_count, position_count);
    shaped->glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.glyph_id = static_cast<std::uint16_t>(infos[i].codepoint);
        glyph.cluster = infos[i].cluster;
        glyph.x_advance = positions[i].x_advance;
        glyph.x_offset = positions[i].x_offset;
        glyph.y_offset = positions[i].y_offset;
        shaped->advance += glyph.x_advance;
        // Glyph 0 is the face's missing-character glyph.
        shaped->has_missing = shaped->has_missing || glyph.glyph_id == 0;
        shaped->glyphs.push_back(glyph);
    }
    return shaped;
}

// The byte offsets at which the text's characters start.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += utf8_sequence_at(text, at).valid) starts.push_back(at);
    return starts;
}

}  // namespace

SharedShapedText shape_text(const FontFace& face, std::string_view text) {
    hb_font_t* font = face.shaper_data.font();
    if (!font || !face.shaping_cache) stop_on_broken_invariant("validated font");
    return face.shaping_cache->get(text, [font](std::string_view run) { return shape_run(font, run); });
}

std::vector<double> cluster_advances(const FontFace& face, std::string_view text, std::uint16_t size) {
    const SharedShapedText shaped = shape_text(face, text);
    // Sorted by byte offset, so the positions follow the order of the text even when glyphs come
    // out right to left.
    std::map<std::size_t, std::int64_t> clusters;
    for (const ShapedGlyph& glyph : shaped->glyphs) clusters[glyph.cluster] += glyph.x_advance;
    // Gives the first characters an entry even when no glyph names offset 0; for empty text the
    // result is the single position 0.
    clusters.try_emplace(0, 0);
    clusters[text.size()] = 0;

    const std::vector<std::size_t> starts = character_starts(text);
    const std::size_t n = starts.size();
    std::vector<double> positions(n + 1, 0.0);
    // A font-unit length times the scale is 1/7200 inch at the size.
    const double scale = static_cast<double>(size) * 2.0 / static_cast<double>(face.units_per_em);
    double pen = 0;
    std::size_t next = 0;  // the first character not yet placed
    for (auto entry = clusters.begin(); entry != clusters.end(); ++entry) {
        const double width = static_cast<double>(entry->second) * scale;
        const auto successor = std::next(entry);
        std::size_t end = n;
        if (successor != clusters.end()) {
            end = static_cast<std::size_t>(
                std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(next), starts.end(), successor->first) -
                starts.begin());
        }
        // When no character starts inside the cluster, end equals next and the loop is skipped, so
        // the division never sees zero.
        for (std::size_t t = 0; next + t < end; ++t) {
            positions[next + t] = pen + width * static_cast<double>(t) / static_cast<double>(end - next);
        }
        next = end;
        pen += width;
    }
    // Taken from the integer total, so it is free of the rounding gathered in pen.
    positions[n] = static_cast<double>(shaped->advance) * scale;
    return positions;
}

}  // namespace vt
