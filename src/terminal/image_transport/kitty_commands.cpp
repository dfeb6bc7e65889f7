/*
 * Builds kitty graphics commands as strings and leaves the writing to the caller. PNG data goes
 * out either inside the commands, cut into base64 chunks, or as the base64 of a payload's name
 * that the terminal opens itself. The q key decides which answers come back, and
 * handle_kitty_reply depends on that choice, so the values here and its cases must change
 * together.
 */
#include "terminal/image_transport/kitty_commands.hpp"

#include <fmt/format.h>

#include "terminal/image_transport/kitty_answered.hpp"
#include "terminal/objects/base64.hpp"

namespace vt {

namespace {

// "r=rows," without a source rectangle, "x=,y=,w=,h=," with one.
std::string size_keys(const KittyPlacement& placement) {
    // The height is left out when a source rectangle is given, so only the columns fix the size on
    // screen.
    if (!placement.source) return fmt::format("r={},", placement.rows);
    const SourceRect& s = *placement.source;
    return fmt::format("x={},y={},w={},h={},", s.x, s.y, s.width, s.height);
}

// The direct transmission with the given q key: 1 answers errors only, 0
// answers OK too.
std::string transmit_direct(ByteView png, const KittyPlacement& placement, int quiet) {
    const std::string text = base64_encode(png);
    std::string out;
    // Room for the text plus 16 bytes per chunk: a continuation's framing takes 9, and the extra
    // 64 are for the longer first header.
    out.reserve(text.size() + (text.size() / kKittyChunkBytes + 1) * 16 + 64);
    std::size_t start = 0;
    // The body runs once even for empty text, which gives the single empty chunk. A 3750-byte PNG
    // becomes 5000 characters: 4096 with m=1, then 904 with m=0.
    do {
        const std::size_t length = std::min(kKittyChunkBytes, text.size() - start);
        const int more = start + length < text.size() ? 1 : 0;
        if (start == 0) {
            fmt::format_to(std::back_inserter(out), "\x1b_Ga=T,f=100,t=d,q={},C=1,i={},c={},{}m={};", quiet,
                           placement.image_id, placement.columns, size_keys(placement), more);
        } else {
            // Continuations carry only m; the terminal applies the first chunk's keys to them.
            fmt::format_to(std::back_inserter(out), "\x1b_Gm={};", more);
        }
        out.append(text, start, length);
        out += "\x1b\\";
        start += length;
    } while (start < text.size());
    return out;
}

}  // namespace

std::string kitty_transmit_direct(ByteView png, const KittyPlacement& placement) {
    return transmit_direct(png, placement, 1);
}

std::string kitty_transmit_direct_answered(ByteView png, const KittyPlacement& placement) {
    return transmit_direct(png, placement, 0);
}

std::string kitty_transmit_by_reference(const KittyPayload& payload, const KittyPlacement& placement) {
    // With q=0 even a success is answered, so the pending payload can be removed at once instead
    // of waiting for its deadline.
    return fmt::format("\x1b_Ga=T,f=100,t={},q=0,C=1,i={},c={},{}m=0;{}\x1b\\", kitty_medium_key(payload.medium()),
                       placement.image_id, placement.columns, size_keys(placement), base64_encode(payload.reference()));
}

std::string kitty_place(std::uint32_t image_id, std::uint16_t columns, const SourceRect& source) {
    return fmt::format("\x1b_Ga=p,i={},c={},x={},y={},w={},h={},q=1,C=1;\x1b\\", image_id, columns, source.x, source.y,
                       source.width, source.height);
}

std::string kitty_delete_command(std::uint32_t image_id, bool keep_data) {
    // q=2 silences errors too; otherwise an error for a delete could be taken by
    // handle_kitty_reply for a refused image.
    return fmt::format("\x1b_Ga=d,d={},i={},q=2;\x1b\\", keep_data ? 'i' : 'I', image_id);
}

std::string kitty_medium_query(std::uint32_t image_id, KittyMedium medium, std::string_view reference) {
    return fmt::format("\x1b_Ga=q,i={},t={},f=24,s=1,v=1;{}\x1b\\", image_id, kitty_medium_key(medium),
                       base64_encode(reference));
}

}  // namespace vt
