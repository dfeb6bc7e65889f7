/*
 * Keeps a picture's imported bytes with a key computed from them, and converts it to WPG 1 or WPG
 * 2 only when asked. A request returns the imported bytes when they already have the wanted
 * format; otherwise it goes to a rendition cell, which decodes and encodes once and shares the
 * outcome among the copies. Changing the display size replaces both cells, so it has to be set
 * before renditions are offered.
 */
#include "media/graphic/originals/original_image.hpp"

#include <mutex>
#include <variant>

#include "media/graphic/codec_image.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/originals/fingerprint.hpp"
#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"
#include "media/graphic/wpg_signature.hpp"

namespace vt {

// Empty until filled exactly once, by a ready-made rendition or by the first
// request's conversion; callers that arrive during the conversion wait for it.
class RenditionCell {
  public:
    template <typename Convert>
    IoResult<SharedBytes> get(Convert&& convert) {
        // A failure also fills the cell, so it is not tried again; only an exception out of
        // convert leaves once_ unset and lets the next caller run its own.
        std::call_once(once_, [&] {
            IoResult<Bytes> result = convert();
            if (result) {
                value_ = std::make_shared<const Bytes>(std::move(*result));
            } else {
                value_ = std::move(result.error().message);
            }
        });
        return read();
    }

    bool offer(SharedBytes bytes) {
        bool kept = false;
        std::call_once(once_, [&] {
            value_ = std::move(bytes);
            kept = true;
        });
        return kept;
    }

  private:
    // Call only after call_once has returned: before that, value_ holds a null pointer. Once
    // filled it does not change, so reading needs no lock.
    IoResult<SharedBytes> read() const {
        if (const auto* bytes = std::get_if<SharedBytes>(&value_)) return *bytes;
        return std::unexpected(IoError::other(std::get<std::string>(value_)));
    }

    std::once_flag once_;
    std::variant<SharedBytes, std::string> value_;
};

OriginalImage::OriginalImage()
    : key_(original_image_key({})),
      bytes_(std::make_shared<const Bytes>()),
      wpg1_(std::make_shared<RenditionCell>()),
      wpg2_(std::make_shared<RenditionCell>()) {}

void OriginalImage::set_display_size(std::uint16_t width, std::uint16_t height) {
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    // An unchanged size keeps the cells, and with them the sharing.
    if (width == display_width_ && height == display_height_) return;
    display_width_ = width;
    display_height_ = height;
    // The renditions carry the display size in their headers: a copy with
    // another size gets cells of its own instead of the other copies' files.
    wpg1_ = std::make_shared<RenditionCell>();
    wpg2_ = std::make_shared<RenditionCell>();
}

bool OriginalImage::offer_wpg1_rendition(SharedBytes wpg1) const { return wpg1_->offer(std::move(wpg1)); }
bool OriginalImage::offer_wpg2_rendition(SharedBytes wpg2) const { return wpg2_->offer(std::move(wpg2)); }

// The cheap tests come first; the bytes are still compared, because different bytes can share a
// fingerprint.
bool operator==(const OriginalImage& a, const OriginalImage& b) {
    return a.key_ == b.key_ && a.display_width_ == b.display_width_ && a.display_height_ == b.display_height_ &&
           (a.bytes_ == b.bytes_ || *a.bytes_ == *b.bytes_);
}

std::string original_image_key(ByteView bytes) {
    // Built from a count because a literal starting with NUL would be read as an empty C string.
    std::string key(1, '\0');
    key += "wpg:";
    key += fingerprint_hex(fingerprint_128(bytes));
    return key;
}

OriginalImage new_original_image(SharedBytes bytes, std::uint16_t width, std::uint16_t height) {
    OriginalImage image;
    if (bytes) {
        image.bytes_ = std::move(bytes);
        // Reads image.bytes_, as bytes has been moved from.
        image.key_ = original_image_key(*image.bytes_);
    }
    image.set_display_size(width, height);
    return image;
}

IoResult<DecodedImage> decode_image_rgba(const OriginalImage& image) {
    const ByteView bytes = image.view();
    if (is_wpg(bytes)) return decode_wpg(bytes);
    auto decoded = decode_with_codecs(bytes);
    if (!decoded) return std::unexpected(decoded.error());
    return flatten_onto_white(std::move(*decoded));
}

IoResult<SharedBytes> original_wpg1_bytes(const OriginalImage& image) {
    if (is_wpg1(image.view())) return image.bytes_;
    // Copies share a cell only while their display sizes agree, so the file is the same whichever
    // copy converts first.
    return image.wpg1_->get([&]() -> IoResult<Bytes> {
        auto decoded = decode_image_rgba(image);
        if (!decoded) return std::unexpected(decoded.error());
        return encode_wpg1(decoded->pixels, decoded->width, decoded->height, image.display_width(),
                           image.display_height());
    });
}

IoResult<SharedBytes> original_wpg2_bytes(const OriginalImage& image) {
    if (is_wpg2(image.view())) return image.bytes_;
    return image.wpg2_->get([&]() -> IoResult<Bytes> {
        auto decoded = decode_image_rgba(image);
        if (!decoded) return std::unexpected(decoded.error());
        return encode_wpg2(decoded->pixels, decoded->width, decoded->height, image.display_width(),
                           image.display_height());
    });
}

}  // namespace vt
