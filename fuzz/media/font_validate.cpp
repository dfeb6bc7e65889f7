// Fuzz target: font files from untrusted folders go through validation (the
// OpenType parser, the shaper and the name, OS/2, hhea and post rules), and
// the raw-table rules get the input as tables of their own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/fonts/sfnt_tables.hpp"
#include "media/fonts/validate_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ByteView input(data, size);
    auto bytes = std::make_shared<const vt::Bytes>(input.begin(), input.end());
    (void)vt::validate_font(bytes, std::nullopt, vt::kLabelLocal);

    (void)vt::family_from_name_table(input);
    const std::size_t third = size / 3;
    (void)vt::face_style_metrics(input.subspan(0, third), input.subspan(third, third), input.subspan(2 * third));
    return 0;
}
