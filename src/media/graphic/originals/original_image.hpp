// A picture kept byte for byte as it was imported (PNG, JPEG, WPG 1 or WPG 2),
// with its key, its display size and its WPG renditions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/decoded_image.hpp"

namespace vt {

// A once-filled cell holding a rendition's bytes or the text of the error its
// conversion gave; defined in the source file.
class RenditionCell;

// Copies are cheap: they share the bytes and the two rendition cells, so a
// rendition computed through one copy is seen by every copy and every thread.
class OriginalImage {
  public:
    // An image of no bytes, 1 x 1 on the page.
    OriginalImage();

    // U+0000, "wpg:" and the 32 lower-case hexadecimal digits of the
    // fingerprint of the bytes: 37 characters. The key starts with a NUL
    // character, so it lives only in std::string values, never in C strings.
    const std::string& key() const { return key_; }
    // The 32 digits alone (the key from its sixth character on), as exported
    // file names use them.
    std::string key_digits() const { return key_.substr(5); }

    const SharedBytes& bytes() const { return bytes_; }
    ByteView view() const { return ByteView(*bytes_); }

    // Size on the page in 1/1200 inch, each at least 1.
    std::uint16_t display_width() const { return display_width_; }
    std::uint16_t display_height() const { return display_height_; }
    // Sets the size on the page of this copy (a 0 becomes 1). The renditions
    // hold the display size, so a copy whose size changes stops sharing them
    // and converts its own on first use.
    void set_display_size(std::uint16_t width, std::uint16_t height);

    // Hands over a ready-made WPG 1 or WPG 2 rendition (the picture's own
    // bytes in a document), kept only when that rendition cell is still
    // empty. True when it was kept.
    bool offer_wpg1_rendition(SharedBytes wpg1) const;
    bool offer_wpg2_rendition(SharedBytes wpg2) const;

    // Same key, bytes and display size; the renditions are not compared.
    friend bool operator==(const OriginalImage& a, const OriginalImage& b);

  private:
    friend OriginalImage new_original_image(SharedBytes bytes, std::uint16_t width, std::uint16_t height);
    friend IoResult<SharedBytes> original_wpg1_bytes(const OriginalImage& image);
    friend IoResult<SharedBytes> original_wpg2_bytes(const OriginalImage& image);

    std::string key_;
    SharedBytes bytes_;
    std::shared_ptr<RenditionCell> wpg1_;
    std::shared_ptr<RenditionCell> wpg2_;
    std::uint16_t display_width_ = 1;
    std::uint16_t display_height_ = 1;
};

// The image key of some bytes: U+0000, "wpg:", 32 hexadecimal digits.
std::string original_image_key(ByteView bytes);

// Makes the image without decoding it; never fails. A display width or height
// of 0 becomes 1. A null bytes pointer stands for no bytes.
OriginalImage new_original_image(SharedBytes bytes, std::uint16_t width, std::uint16_t height);

// The picture as 8-bit RGB: WPG files through the WPG readers, PNG and JPEG
// through the codecs, with transparency flattened onto white.
IoResult<DecodedImage> decode_image_rgba(const OriginalImage& image);

// The WPG 1 form of the picture: its own bytes when it is a WPG 1 file, else
// the rendition, converted on the first request and kept. A failed conversion
// is kept as its message and returned, with the generic kind, on every later
// request.
IoResult<SharedBytes> original_wpg1_bytes(const OriginalImage& image);

// The same for WPG 2.
IoResult<SharedBytes> original_wpg2_bytes(const OriginalImage& image);

}  // namespace vt
