// Parsing and checking one font file into a FontFace.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/io_error.hpp"
#include "media/fonts/font_face.hpp"

namespace vt {

// Largest font file accepted: 16 MiB.
inline constexpr std::size_t kMaxFontBytes = 16u * 1024u * 1024u;

// Family of a font whose name table gives no usable family.
inline constexpr std::string_view kUnnamedFontFamily = "Unnamed font";

// Message of a font the OpenType shaper cannot read.
inline constexpr std::string_view kShaperCannotReadMessage = "Text shaper cannot read this font";

// Validates face 0 of the bytes (the first face of a collection). The family
// is taken as given, or from the name table when none is given. The result
// has no notice. Errors (generic kind): "Font exceeds 16 MiB", the OpenType
// parser's error text, or the shaper's. Safe to call from any thread.
IoResult<FontFace> validate_font(SharedBytes bytes, std::optional<std::string> family, std::string_view label);

}  // namespace vt
