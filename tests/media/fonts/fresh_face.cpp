/*
 * Copies the bytes of a built-in font into a buffer of their own and validates them again;
 * position indexes the built-in table and must lie within it.
 */
#include "media/fonts/fresh_face.hpp"

#include <gtest/gtest.h>

#include <string>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/validate_font.hpp"

namespace vt::test {

FontFace fresh_face(std::size_t position) {
    const BuiltinFont& font = builtin_font_table()[position];
    auto face = validate_font(std::make_shared<const Bytes>(font.bytes.begin(), font.bytes.end()),
                              std::string(font.family), font.label);
    EXPECT_TRUE(face.has_value());
    return std::move(*face);
}

}  // namespace vt::test
