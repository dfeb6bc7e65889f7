// Fuzz target: a WP 6.0 file (input starting with the WP magic) or a
// document area placed behind a WP 6.0 prefix holding the default packets
// and one picture's packets (PIDs 4 to 7: image data, reference, box style,
// original image) is read and saved again. An unchanged document without
// pictures must save back byte for byte; whatever the writer produces,
// unchanged or encoded afresh, must read back and save again unchanged, and
// a conversion to WP 5.1 must decode.
#include <cstdint>
#include <memory>
#include <variant>

#include "base/bytes.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp6/boxes/wp6_image_box.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_original_image.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;

using vt::fuzz::check;

// The prefix that document areas are placed behind.
const Bytes& prefix() {
    static const Bytes bytes = [] {
        Wp6Resources table = default_wp6_resources().value();
        const Bytes pixels(2 * 2 * 3, 0x80);
        const Bytes wpg2 = encode_wpg2(pixels, 2, 2, 100, 100).value();
        const Bytes png = encode_rgb_png(pixels, 2, 2);
        (void)write_wp6_image_box(new_original_image(std::make_shared<const Bytes>(wpg2), 1200, 600), table).value();
        (void)intern_wp6_resource(table, 0x00, 0x2A, wp6_original_image_packet(wpg2, png)).value();
        return wp_file_bytes(write_wp6_header(std::move(table), {}).value());
    }();
    return bytes;
}

bool has_pictures(const Document& d) {
    for (const Element& e : d.elements) {
        if (std::holds_alternative<element_kind::Graphic>(e.kind)) return true;
    }
    return false;
}

// A saved file reads back and saves again unchanged.
void check_saved(const WpFile& saved, SavePolicy policy) {
    auto reread = decode_document(saved);
    check(reread.has_value(), "a saved WP 6.0 file reads back");
    auto again = encode_for_save(*reread, saved, policy);
    check(again.has_value(), "a saved WP 6.0 file saves again");
    check(wp_file_bytes(*again) == wp_file_bytes(saved), "a saved WP 6.0 file saves again unchanged");
}

void forget_bytes(ElementStore& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Element& e = elements.modify(i);
        e.source_bytes.reset();
        e.origin = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    const bool whole_file = size >= 4 && data[0] == 0xFF && data[1] == 0x57 && data[2] == 0x50 && data[3] == 0x43;
    Bytes bytes;
    if (whole_file) {
        bytes.assign(input.begin(), input.end());
    } else {
        bytes = prefix();
        bytes.insert(bytes.end(), input.begin(), input.end());
        set_u32le(&bytes[20], static_cast<std::uint32_t>(bytes.size()));
    }
    auto file = parse_wp_file(bytes);
    if (!file || file->major_version != 2) return 0;
    auto document = decode_document(*file);
    if (!document) return 0;

    for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
        auto saved = encode_for_save(*document, *file, policy);
        if (policy == SavePolicy::UnicodeAndOriginals && !has_pictures(*document)) {
            check(saved.has_value(), "an unchanged document without pictures saves");
            check(wp_file_bytes(*saved) == bytes, "an unchanged document without pictures saves byte for byte");
        }
        if (saved) check_saved(*saved, policy);
    }

    // Encoded afresh: whatever the writer makes reads back.
    Document fresh = *document;
    forget_bytes(fresh.elements);
    for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
        if (auto saved = encode_for_save(fresh, *file, policy)) check_saved(*saved, policy);
    }

    // To WP 5.1.
    if (auto wp51 = save_as_format(*document, *file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals)) {
        check(decode_document(*wp51).has_value(), "a converted WP 5.1 file decodes");
    }
    return 0;
}
