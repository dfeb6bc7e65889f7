/*
 * Writes and reads the packet that ties an imported picture to the WPG 2 data shown for it. The
 * writer stores a fingerprint of each, and the reader recomputes both, so an original is attached
 * only while the box still holds the same graphic.
 */
#include "document/wp6/wp6_original_image.hpp"

#include <algorithm>

#include "document/originals_packet/original_image_packet.hpp"
#include "document/wp6/wp6_vocabulary.hpp"
#include "media/graphic/originals/fingerprint.hpp"

namespace vt {

namespace {

// The magic with its version takes 5 bytes, then 5 + 16 = 21, 21 + 16 = 37, and the 4-byte length
// ends the header at 41.
constexpr std::size_t kImageFingerprintAt = 5;
constexpr std::size_t kOriginalFingerprintAt = 21;
constexpr std::size_t kLengthAt = 37;

void append_fingerprint(Bytes& out, ByteView bytes) {
    const auto stored = fingerprint_bytes(fingerprint_128(bytes));
    out.insert(out.end(), stored.begin(), stored.end());
}

bool fingerprint_matches(ByteView bytes, ByteView stored) {
    return std::ranges::equal(fingerprint_bytes(fingerprint_128(bytes)), stored);
}

}  // namespace

Bytes wp6_original_image_packet(ByteView wpg2, ByteView original) {
    Bytes out(wp6::kOriginalImageMagic.begin(), wp6::kOriginalImageMagic.end());
    out.reserve(kWp6OriginalImageHeader + original.size());
    append_fingerprint(out, wpg2);
    append_fingerprint(out, original);
    put_u32le(out, static_cast<std::uint32_t>(original.size()));
    out.insert(out.end(), original.begin(), original.end());
    return out;
}

std::optional<OriginalImage> read_wp6_original_image(const OriginalImage& picture, ByteView data) {
    // The size test comes first so that the magic and all header fields can be read in bounds.
    if (data.size() < kWp6OriginalImageHeader ||
        !std::ranges::equal(data.first(wp6::kOriginalImageMagic.size()), wp6::kOriginalImageMagic)) {
        return std::nullopt;
    }
    const std::uint32_t length = get_u32le(&data[kLengthAt]);
    // The packet must end exactly with the payload: a length of 100 requires 141 bytes, and
    // trailing bytes are refused.
    if (length > kWp6MaxOriginalImage || data.size() != kWp6OriginalImageHeader + length) return std::nullopt;
    const ByteView original = data.subspan(kWp6OriginalImageHeader);
    // The first comparison catches a changed or swapped graphic, the second a damaged payload.
    if (!fingerprint_matches(picture.view(), data.subspan(kImageFingerprintAt, 16)) ||
        !fingerprint_matches(original, data.subspan(kOriginalFingerprintAt, 16))) {
        return std::nullopt;
    }
    auto attached = original_image_for_graphic(picture, original);
    if (!attached) return std::nullopt;
    return std::move(*attached);
}

}  // namespace vt
