// Binding the pictures of a WP 5.1 prefix to the graphics boxes of the
// decoded elements. Each sequence is consumed in depth-first element order:
// the elements of a header or note are visited at that element's position.
#pragma once

#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/model/document.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

// Box functions (0xDA, subcode 0..4, at least 125 bytes) whose byte 52 has
// its high bit set take the next native picture and become Graphic elements
// (keeping their bytes). Boxes left over when the pictures run out stay as
// they are. The display size is the largest of the three stored sizes. The
// native picture is also the picture's ready-made WPG 1 rendition, so that
// an unchanged picture saves back as exactly those bytes.
void bind_native_graphics(ElementStore& elements, std::span<const NativePicture> natives);

// Each Graphic element takes the next slot; a filled slot attaches the
// retained original to the element's picture (an original that does not
// import leaves the element as it is).
void bind_original_images(ElementStore& elements, std::span<const SharedBytes> originals);

// After a save: each Graphic element of the freshly decoded document takes
// the next picture of the document that was saved, when that picture's WPG 2
// (wpg2 set) or WPG 1 rendition equals the element's picture bytes.
void resolve_graphics(ElementStore& elements, std::span<const OriginalImage> pictures, bool wpg2);

// The pictures of the Graphic elements in depth-first order.
std::vector<OriginalImage> document_pictures(const ElementStore& elements);

}  // namespace vt
