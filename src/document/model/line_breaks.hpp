// What the breaks of a document mean for the lines around them.
//
// A soft return is stored where the program that wrote a file wrapped a
// line, in place of the space there; a soft page where it broke the page.
// Both are a space at which a line may break: layout, pagination and the
// exports break lines by their own measure. Some codes kept as they are
// stand for a hard return: HRt-SPg (a hard return that fell at a page end)
// and the dormant hard return.
#pragma once

#include "document/model/element_kind.hpp"

namespace vt {

// A soft return or a soft page.
bool is_soft_break(const ElementKind& kind);

// A hard return, or a kept code that ends its line as one.
bool acts_as_hard_return(const ElementKind& kind);

}  // namespace vt
