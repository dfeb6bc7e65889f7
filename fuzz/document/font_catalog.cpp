// The prefix font catalogue from untrusted bytes: the first two bytes give
// the length of the names packet, the rest is split into names and records.
// Reading every record's display name and registering a font never crash,
// and a registered code always names a record that exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/formatting/fonts/font_catalog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const vt::ByteView rest(data + 2, size - 2);
    const std::size_t names_length = std::min<std::size_t>(vt::get_u16le(data), rest.size());
    vt::FontCatalog catalog;
    catalog.names.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(names_length));
    catalog.records.assign(rest.begin() + static_cast<std::ptrdiff_t>(names_length), rest.end());

    for (std::size_t at = 0; at + vt::kFontRecordSize <= catalog.records.size(); at += vt::kFontRecordSize) {
        (void)vt::font_display_name(catalog.names, vt::ByteView(catalog.records).subspan(at, vt::kFontRecordSize));
    }

    vt::Bytes raw(39, 0);
    raw[0] = 0xD1;
    raw[1] = 0x01;
    raw[2] = 0x23;
    raw[35] = 0x23;
    raw[37] = 0x01;
    raw[38] = 0xD1;
    vt::format_kind::Font font;
    font.name = "Roman";
    font.size = 600;
    vt::FormatCode code{raw, font};
    if (vt::register_code_font(catalog, code)) {
        const std::size_t index = code.raw[29];
        if ((index + 1) * vt::kFontRecordSize > catalog.records.size()) std::abort();
        if (std::get<vt::format_kind::Font>(code.kind).font_number != index) std::abort();
    }
    return 0;
}
