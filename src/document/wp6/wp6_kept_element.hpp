// Elements WP 6.0 has no form for (headers, footers, notes, equations,
// codes of WP 5.x files, formatting codes without a WP 6.0 form) kept
// inside a WP 6.0 file in their WP 5.1 form: the extension function
// E1/0x0B of kind 4, whose payload is the element's WP 5.1 code stream.
// Only a recovery snapshot writes it (a save refuses such elements), so
// that the snapshot of a WP 6.0 document keeps its own file, prefix and
// codes; reading gives the element back as WP 5.1 decoding makes it.
#pragma once

#include <optional>

#include "base/bytes.hpp"
#include "document/model/document.hpp"

namespace vt {

// The extension function keeping the element; none when its WP 5.1 form
// would not read back as the same element (nested text and codes
// included) or does not fit one function.
std::optional<Bytes> wp6_kept_element(const Element& element);

// The element a kind-4 payload (a WP 5.1 code stream) gives back; none
// when the stream is not exactly one element.
std::optional<Element> read_wp6_kept_element(ByteView code_stream);

}  // namespace vt
