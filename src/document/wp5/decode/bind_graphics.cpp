/*
 * Pairs lists of pictures with the elements that show them, purely by order: the walk is
 * depth-first and the n-th matching element takes the n-th picture. Native pictures are bound
 * first, which turns box elements into graphics; originals are then bound to those graphics, so
 * that order of calls matters. The collecting function walks in the same order, so its list lines
 * up with the positions the others count.
 */
#include "document/wp5/decode/bind_graphics.hpp"

#include <algorithm>

#include "document/originals_packet/original_image_packet.hpp"

namespace vt {

namespace {

// Visits every element in depth-first order: a subdocument's nested elements
// right after the subdocument element itself. `wants` looks at an element;
// `change` is then given it to change. Plain stretches hold neither boxes nor
// pictures nor subdocuments, so only stored elements are looked at.
template <typename Wants, typename Change>
void walk(ElementStore& elements, Wants& wants, Change& change) {
    // Positions are gathered before anything is changed, so the store is not modified while it is
    // being iterated.
    std::vector<std::size_t> chosen;
    elements.for_each_stored([&](std::size_t i, const Element& element) {
        if (std::holds_alternative<element_kind::Subdocument>(element.kind) || wants(element)) chosen.push_back(i);
        return true;
    });
    for (const std::size_t i : chosen) {
        if (std::holds_alternative<element_kind::Subdocument>(elements[i].kind)) {
            Element& element = elements.modify(i);
            // Nested elements share the same callbacks, and with them the picture counter, so
            // numbering runs on through the subdocument and out again.
            walk(std::get<element_kind::Subdocument>(element.kind).subdocument->document.elements, wants, change);
        } else if (wants(elements[i])) {
            change(elements.modify(i));
        }
    }
}

template <typename Visit>
void walk(const ElementStore& elements, Visit& visit) {
    elements.for_each_stored([&](std::size_t, const Element& element) {
        if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            walk(sub->subdocument->document.elements, visit);
        } else {
            visit(element);
        }
        return true;
    });
}

// The minimum of 125 bytes covers byte 52 here and also the 16-bit reads up to byte 110 when the
// box is bound.
bool holds_graphic_box(const Element& element) {
    const ByteView b = element.source_bytes.view();
    return element.source_bytes.has_value() && b.size() >= 125 && b[0] == 0xDA && b[1] <= 4 && (b[52] & 0x80) != 0;
}

// Each offset needs two bytes in range. Stored values of 0, 600 and 300 give 600.
std::uint16_t largest_of(ByteView b, std::size_t x, std::size_t y, std::size_t z) {
    return std::max({get_u16le(&b[x]), get_u16le(&b[y]), get_u16le(&b[z])});
}

}  // namespace

void bind_native_graphics(ElementStore& elements, std::span<const NativePicture> natives) {
    if (natives.empty()) return;
    std::size_t next = 0;
    auto wants = [&](const Element& element) { return next < natives.size() && holds_graphic_box(element); };
    auto visit = [&](Element& element) {
        const ByteView b = element.source_bytes.view();
        const std::uint16_t width = largest_of(b, 8, 38, 107);
        const std::uint16_t height = largest_of(b, 10, 40, 109);
        // The position is used up even when the native picture is null, which keeps later boxes
        // paired with their own pictures.
        const NativePicture& picture = natives[next++];
        OriginalImage image = new_original_image(picture, width, height);
        // The native picture is the WPG 1 form this box shows, whatever its
        // bytes hold (a picture this program cannot decode, a WPG 2 file):
        // saved again unchanged, it is written back as it was read.
        if (picture) image.offer_wpg1_rendition(picture);
        // Only the kind is replaced; the element's source bytes stay as they were read.
        element.kind = graphic_kind(std::move(image));
    };
    walk(elements, wants, visit);
}

void bind_original_images(ElementStore& elements, std::span<const SharedBytes> originals) {
    // With no original to bind, the walk is skipped and no subdocument is opened for change.
    if (std::ranges::none_of(originals, [](const SharedBytes& o) { return o != nullptr; })) return;
    std::size_t next = 0;
    auto wants = [&](const Element& element) {
        return next < originals.size() && std::holds_alternative<element_kind::Graphic>(element.kind);
    };
    auto visit = [&](Element& element) {
        auto* graphic = std::get_if<element_kind::Graphic>(&element.kind);
        // A null slot still uses up its graphic: with slots {null, X} the second graphic gets X.
        const SharedBytes& original = originals[next++];
        if (!original) return;
        // If the original cannot be imported, the graphic keeps the picture it has.
        if (auto image = original_image_for_graphic(*graphic->image, ByteView(*original))) {
            *graphic->image = std::move(*image);
        }
    };
    walk(elements, wants, visit);
}

void resolve_graphics(ElementStore& elements, std::span<const OriginalImage> pictures, bool wpg2) {
    std::size_t next = 0;
    auto wants = [&](const Element& element) {
        return next < pictures.size() && std::holds_alternative<element_kind::Graphic>(element.kind);
    };
    auto visit = [&](Element& element) {
        auto* graphic = std::get_if<element_kind::Graphic>(&element.kind);
        const OriginalImage& picture = pictures[next++];
        // The flag picks the form to compare with, so it must match the form the graphics hold
        // now.
        auto rendition = wpg2 ? original_wpg2_bytes(picture) : original_wpg1_bytes(picture);
        if (!rendition || !*rendition) return;
        const ByteView current = graphic->image->view();
        // Position alone is not enough: the full picture replaces the current one only if its
        // rendition is byte for byte what the graphic holds.
        if (std::ranges::equal(ByteView(**rendition), current)) *graphic->image = picture;
    };
    walk(elements, wants, visit);
}

// Graphics inside subdocuments are included, at the place where their subdocument stands; a
// document without graphics gives an empty list.
std::vector<OriginalImage> document_pictures(const ElementStore& elements) {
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
