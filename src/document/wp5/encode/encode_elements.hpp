// Writing document elements as a WP 5.1 code stream. Every element that
// still holds the bytes it was decoded from is written as exactly those
// bytes; only elements that lost them are encoded from their kind.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/model/document.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/encode/save_policy.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

// Length of the image box written for a picture.
inline constexpr std::size_t kImageBoxLength = 125;
// The longest UTF-8 text one WPU8 text record of a save holds.
inline constexpr std::size_t kWpu8RunLimit = 65'511;

// The code stream of the elements; an empty list gives no bytes.
//
// Boxes are numbered from 1 + the largest box number (bytes 4-5) found in
// the kept bytes of the list's box functions (0xDA), or from 1.
std::expected<Bytes, SaveError> encode_elements(const ElementStore& elements, SavePolicy policy);
// Whether `encode_elements` would give exactly `expected` (false where it
// fails), without keeping the stream: it stops at the first difference.
bool encodes_as(const ElementStore& elements, SavePolicy policy, ByteView expected);

// One pass over a list for a save: whether any element lost its kept bytes or
// came from WP 6.0 (`edited`), the pictures of its graphics boxes and nested
// documents in depth-first order, and what `encode_elements` gives for the
// list (a save that must amend an edited list encodes its amended copy
// instead).
//
// Given the stored code stream, an unedited list is compared with it as it
// is encoded: when the two are the same, `same_as_stored` is set and `area`
// left empty, so that writing back an unchanged document builds no copy of
// it.
struct SaveScan {
    bool edited = false;
    bool same_as_stored = false;
    std::vector<OriginalImage> pictures;
    std::expected<Bytes, SaveError> area;
};
SaveScan encode_and_scan(const ElementStore& elements, SavePolicy policy,
                         std::optional<ByteView> stored = std::nullopt);

// The 125-byte WP 5.1 box function (0xDA subcode 0) that shows a picture at
// its display size; the decoder binds it to the next native picture.
Bytes image_box_function(const OriginalImage& picture, std::uint16_t box_number);

}  // namespace vt
