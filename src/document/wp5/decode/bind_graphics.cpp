#include "document/wp5/decode/bind_graphics.hpp"

#include <algorithm>

#include "document/originals_packet/original_image_packet.hpp"

namespace vt {

namespace {

// Visits every element in depth-first order: a subdocument's nested elements
// right after the subdocument element itself.
template <typename Visit>
void walk(std::vector<Element>& elements, Visit& visit) {
    for (Element& element : elements) {
        if (auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            walk(sub->subdocument->document.elements, visit);
        } else {
            visit(element);
        }
    }
}

template <typename Visit>
void walk(std::span<const Element> elements, Visit& visit) {
    for (const Element& element : elements) {
        if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            walk(std::span<const Element>(sub->subdocument->document.elements), visit);
        } else {
            visit(element);
        }
    }
}

bool holds_graphic_box(const Element& element) {
    const ByteView b = element.source_bytes.view();
    return element.source_bytes.has_value() && b.size() >= 125 && b[0] == 0xDA && b[1] <= 4 && (b[52] & 0x80) != 0;
}

std::uint16_t largest_of(ByteView b, std::size_t x, std::size_t y, std::size_t z) {
    return std::max({get_u16le(&b[x]), get_u16le(&b[y]), get_u16le(&b[z])});
}

}  // namespace

void bind_native_graphics(std::vector<Element>& elements, std::span<const NativePicture> natives) {
    if (natives.empty()) return;
    std::size_t next = 0;
    auto visit = [&](Element& element) {
        if (next >= natives.size() || !holds_graphic_box(element)) return;
        const ByteView b = element.source_bytes.view();
        const std::uint16_t width = largest_of(b, 8, 38, 107);
        const std::uint16_t height = largest_of(b, 10, 40, 109);
        const NativePicture& picture = natives[next++];
        element.kind = graphic_kind(new_original_image(picture, width, height));
    };
    walk(elements, visit);
}

void bind_original_images(std::vector<Element>& elements, std::span<const SharedBytes> originals) {
    if (std::ranges::none_of(originals, [](const SharedBytes& o) { return o != nullptr; })) return;
    std::size_t next = 0;
    auto visit = [&](Element& element) {
        auto* graphic = std::get_if<element_kind::Graphic>(&element.kind);
        if (!graphic || next >= originals.size()) return;
        const SharedBytes& original = originals[next++];
        if (!original) return;
        if (auto image = original_image_for_graphic(*graphic->image, ByteView(*original))) {
            *graphic->image = std::move(*image);
        }
    };
    walk(elements, visit);
}

void resolve_graphics(std::vector<Element>& elements, std::span<const OriginalImage> pictures, bool wpg2) {
    std::size_t next = 0;
    auto visit = [&](Element& element) {
        auto* graphic = std::get_if<element_kind::Graphic>(&element.kind);
        if (!graphic || next >= pictures.size()) return;
        const OriginalImage& picture = pictures[next++];
        auto rendition = wpg2 ? original_wpg2_bytes(picture) : original_wpg1_bytes(picture);
        if (!rendition || !*rendition) return;
        const ByteView current = graphic->image->view();
        if (std::ranges::equal(ByteView(**rendition), current)) *graphic->image = picture;
    };
    walk(elements, visit);
}

std::vector<OriginalImage> document_pictures(std::span<const Element> elements) {
    std::vector<OriginalImage> pictures;
    auto visit = [&](const Element& element) {
        if (const auto* graphic = std::get_if<element_kind::Graphic>(&element.kind)) {
            pictures.push_back(*graphic->image);
        }
    };
    walk(elements, visit);
    return pictures;
}

}  // namespace vt
