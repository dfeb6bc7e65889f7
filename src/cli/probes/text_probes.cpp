// The probes of plain and attributed text and of characters: P001, P002,
// P004 and P006.
#include <cstdint>

#include "cli/probes/probe_builders.hpp"
#include "document/model/text_attribute.hpp"

namespace vt::probes {

Document text_probe() {
    Document document;
    append_text(document, "A clean-room WP 5.1 probe.\nSecond paragraph.\n");
    return document;
}

Document attribute_probe() {
    Document document;
    // In WP attribute order; the element holds the program's number of the
    // attribute and the WP number it is written with.
    for (std::uint8_t wp = 0; wp < kWpAttributeCount; ++wp) {
        const std::uint8_t attribute = text_attribute_of_wp(wp);
        append_element(document, element_kind::Attribute{true, attribute, wp});
        append_text(document, text_attribute_name(attribute));
        append_element(document, element_kind::Attribute{false, attribute, wp});
        append_element(document, break_kind(BreakKind::HardReturn));
    }
    return document;
}

Document native_character_probe() {
    Document document;
    append_text(document,
                "\u00c6 \u00e6 \u00c4 \u00e4 \u00e9 \u00f1 \u00d8 \u00df \u03b1 \u03b2 \u03b3 \u03a9 \u0410 \u042f "
                "\u05d0\n");
    return document;
}

Document extension_probe() {
    Document document;
    append_text(document, "Unicode extension: \u65e5\u672c\u8a9e \U0001F408 e\u0301\n");
    insert_equation_element(document, document.elements.size(), "\u03b1 + \u03b2 = \u03c0");
    return document;
}

}  // namespace vt::probes
