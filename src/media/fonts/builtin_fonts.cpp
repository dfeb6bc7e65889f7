/*
 * Turns the font data linked into the program into validated, shared faces. The table pairs
 * embedded bytes with a family and a label, load_builtin_fonts copies and validates them entry by
 * entry, and builtin_font_faces keeps the result for the life of the process. The math font stays
 * apart and is handed out as raw bytes.
 */
#include "media/fonts/builtin_fonts.hpp"

#include <fmt/format.h>

#include <array>
#include <memory>

#include "base/broken_invariant.hpp"
#include "embedded/fonts.hpp"
#include "media/fonts/validate_font.hpp"

namespace vt {

namespace {

// A broken invariant on the way to the first face: nothing can be drawn or
// measured without the built-in faces, so the program stops.
[[noreturn]] void stop_on_bundled_font(const IoError& error) {
    stop_on_broken_invariant(fmt::format("bundled text font: {}", error.message));
}

}  // namespace

// The array is static because the returned span points into it. Rows are found by position later,
// so a row inserted before the two fallback faces would change what unknown families resolve to.
std::span<const BuiltinFont> builtin_font_table() {
    static const std::array<BuiltinFont, 10> kTable = {{
        {"Latin Modern Mono", kLabelBuiltinTex, embedded::lmmono10_regular_otf()},
        {"Latin Modern Mono", kLabelBuiltinTex, embedded::lmmono10_italic_otf()},
        {"Latin Modern Roman", kLabelBuiltinTex, embedded::lmroman10_regular_otf()},
        {"Latin Modern Roman", kLabelBuiltinTex, embedded::lmroman10_bold_otf()},
        {"Latin Modern Roman", kLabelBuiltinTex, embedded::lmroman10_italic_otf()},
        {"Latin Modern Roman", kLabelBuiltinTex, embedded::lmroman10_bolditalic_otf()},
        {"IBM Plex Mono", kLabelBuiltinGoogle, embedded::IBMPlexMono_Regular_ttf()},
        {"IBM Plex Mono", kLabelBuiltinGoogle, embedded::IBMPlexMono_Bold_ttf()},
        {"IBM Plex Mono", kLabelBuiltinGoogle, embedded::IBMPlexMono_Italic_ttf()},
        {"IBM Plex Mono", kLabelBuiltinGoogle, embedded::IBMPlexMono_BoldItalic_ttf()},
    }};
    return kTable;
}

std::vector<SharedFontFace> load_builtin_fonts(std::span<const BuiltinFont> table) {
    std::vector<SharedFontFace> faces;
    faces.reserve(table.size());
    for (const BuiltinFont& entry : table) {
        // A face holds its file through SharedBytes, so the embedded data is copied into a block
        // the face can share in ownership.
        auto bytes = std::make_shared<const Bytes>(entry.bytes.begin(), entry.bytes.end());
        auto face = validate_font(std::move(bytes), std::string(entry.family), entry.label);
        // stop_on_bundled_font does not return, which is what makes the dereference of face below
        // valid.
        if (!face) stop_on_bundled_font(face.error());
        faces.push_back(std::make_shared<const FontFace>(std::move(*face)));
    }
    return faces;
}

const std::vector<SharedFontFace>& builtin_font_faces() {
    // The language runs this initialiser once even when threads arrive together. Registries that
    // start from this list copy pointers, so they share these faces and their caches.
    static const std::vector<SharedFontFace> kFaces = load_builtin_fonts(builtin_font_table());
    return kFaces;
}

ByteView builtin_math_font_bytes() { return embedded::latinmodern_math_otf(); }

}  // namespace vt
