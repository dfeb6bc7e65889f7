// Fuzz target: a WP 5.1 file (input starting with the WP magic) or a document
// area placed behind the blank 76-byte prefix is decoded and saved again.
// An unchanged document must save back byte for byte, whatever its packets
// hold; a document whose elements all lost their kept bytes must encode (or
// fail with an error) and decode again without trouble.
#include <cstdint>
#include <variant>

#include "../fuzz_check.hpp"
#include "base/bytes.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace {

using namespace vt;

using vt::fuzz::check;

// Every element, nested ones too, forgets its kept bytes and run.
void forget_bytes(ElementStore& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Element& e = elements.modify(i);
        e.source_bytes.reset();
        e.run_group.reset();
        if (auto* sub = std::get_if<element_kind::Subdocument>(&e.kind))
            forget_bytes(sub->subdocument->document.elements);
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
        const ByteView blank = blank_ru51_bytes();
        bytes.assign(blank.begin(), blank.end());
        bytes.insert(bytes.end(), input.begin(), input.end());
    }
    auto file = parse_wp_file(bytes);
    if (!file) return 0;
    auto document = decode_document(*file);
    check(whole_file || document.has_value(), "a document area behind the blank prefix always decodes");
    if (!document) return 0;

    // Whatever its packets hold, an unchanged file that decodes saves back
    // byte for byte.
    auto saved = encode_for_save(*document, *file, SavePolicy::UnicodeAndOriginals);
    if (!saved) std::fprintf(stderr, "save: %s\n", saved.error().message().c_str());
    check(saved.has_value(), "an unchanged document saves");
    check(wp_file_bytes(*saved) == bytes, "an unchanged document saves byte for byte");

    // Encode everything afresh; whatever comes out must read again.
    Document fresh = *document;
    forget_bytes(fresh.elements);
    for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
        auto again = encode_for_save(fresh, *file, policy);
        if (!again) continue;
        auto redecoded = decode_document(*again);
        check(redecoded.has_value(), "a saved file decodes");
        auto resaved = encode_for_save(*redecoded, *again, policy);
        check(resaved.has_value(), "a saved file saves again");
        check(wp_file_bytes(*resaved) == wp_file_bytes(*again), "a saved file saves again unchanged");
    }
    return 0;
}
