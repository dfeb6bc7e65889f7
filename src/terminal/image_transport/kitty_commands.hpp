// The kitty graphics commands the editor writes: transmit and show a PNG
// (directly in base64 chunks, or by the name of a file or shared-memory
// object), show an image the terminal holds, and ask whether a medium
// works. Every key and its place is fixed; the text is returned, never
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "terminal/image_transport/kitty_medium.hpp"
#include "terminal/image_transport/kitty_payload.hpp"

namespace vt {

inline constexpr std::size_t kKittyChunkBytes = 4096;

// The part of an image to show, in pixels.
struct SourceRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const SourceRect&, const SourceRect&) = default;
};

// Where and how an image is shown: over columns x rows cells, or the
// source rectangle of it over columns cells.
struct KittyPlacement {
    std::uint32_t image_id = 0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    std::optional<SourceRect> source;
};

// "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=,c=," rows or rectangle "m=;" chunk
// "\x1b\\", then "\x1b_Gm=;" chunk "\x1b\\" for each further 4096 bytes of
// base64, m=1 on all but the last; an empty image is one empty chunk.
// Replies come only for errors (q=1).
std::string kitty_transmit_direct(ByteView png, const KittyPlacement& placement);

// "\x1b_Ga=T,f=100,t=(f|t|s),q=0,C=1,i=,c=," rows or rectangle "m=0;" and
// the base64 of the payload's reference; the terminal answers every one
// (q=0).
std::string kitty_transmit_by_reference(const KittyPayload& payload, const KittyPlacement& placement);

// "\x1b_Ga=p,i=,c=,x=,y=,w=,h=,q=1,C=1;\x1b\\": shows part of an image the
// terminal already holds.
std::string kitty_place(std::uint32_t image_id, std::uint16_t columns, const SourceRect& source);

// "\x1b_Ga=d,d=i,i={id},q=2;\x1b\\" deletes the image's placements and
// leaves its data in the terminal for reuse; with d=I (keep_data false) the
// data goes too.
std::string kitty_delete_command(std::uint32_t image_id, bool keep_data);

// "\x1b_Ga=q,i=,t=,f=24,s=1,v=1;" base64 of the reference "\x1b\\": asks
// whether one 24-bit pixel can be read through the medium.
std::string kitty_medium_query(std::uint32_t image_id, KittyMedium medium, std::string_view reference);

}  // namespace vt
