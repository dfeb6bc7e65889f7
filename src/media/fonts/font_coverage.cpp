/*
 * Opens a font with FreeType and answers whether it maps a character. Both factories fill a
 * Parser, which owns the library and the face, and return a FontCoverage only once a face is open;
 * has and style_rank rely on that. A moved-from value has no parser, so neither may be called on
 * it.
 */
#include "media/fonts/font_coverage.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace vt {

// Owns the FreeType handles, so an early return from a factory releases whatever was opened. The
// face goes before the library, because FT_Done_FreeType also frees the faces still open in it.
struct FontCoverage::Parser {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Parser() = default;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // Replaces the open face.
    void keep(FT_Face other) {
        if (face) FT_Done_Face(face);
        face = other;
    }
};

namespace {

// A collection holds a few faces; a count past this is not a font's.
constexpr FT_Long kMaxFacesLooked = 64;

// Style flags decide first, then the exact style name: no flags and "Book" gives 0, no flags and
// "Light" gives 1, and a bold or italic flag gives 2 whatever the name says.
int style_rank_of(FT_Face face) {
    if ((face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) != 0) return FontCoverage::kOtherStyle;
    const std::string_view style = face->style_name ? face->style_name : "";
    for (std::string_view regular : {"Regular", "Book", "Roman", "Normal"}) {
        if (style == regular) return FontCoverage::kRegularStyle;
    }
    return FontCoverage::kUprightStyle;
}

}  // namespace

FontCoverage::FontCoverage(std::unique_ptr<Parser> parser) : parser_(std::move(parser)) {}
// The move operations and destructor are defined here because unique_ptr needs the complete Parser
// to delete it.
FontCoverage::FontCoverage(FontCoverage&&) noexcept = default;
FontCoverage& FontCoverage::operator=(FontCoverage&&) noexcept = default;
FontCoverage::~FontCoverage() = default;

std::optional<FontCoverage> FontCoverage::of_file(const std::filesystem::path& file, std::string_view family) {
    auto parser = std::make_unique<Parser>();
    if (FT_Init_FreeType(&parser->library) != 0) {
        parser->library = nullptr;
        return std::nullopt;
    }
    // One worse than the worst rank, so the first face of the right family is taken even if it is
    // bold.
    int best_rank = kOtherStyle + 1;
    FT_Long count = 1;
    // The count starts at 1 to get the first face opened, which then tells the real number. For
    // family faces ranked 2, 1, 0 each replaces the one before, and the loop ends at rank 0
    // without opening more.
    for (FT_Long index = 0; index < count && index < kMaxFacesLooked && best_rank > kRegularStyle; ++index) {
        FT_Face face = nullptr;
        // A face that fails to open ends the search but keeps a match found earlier.
        if (FT_New_Face(parser->library, file.c_str(), index, &face) != 0) break;
        count = face->num_faces;
        const int rank = style_rank_of(face);
        if (face->family_name && family == face->family_name && rank < best_rank) {
            best_rank = rank;
            parser->keep(face);
        } else {
            FT_Done_Face(face);
        }
    }
    if (!parser->face) return std::nullopt;
    return FontCoverage(std::move(parser));
}

std::optional<FontCoverage> FontCoverage::of_bytes(ByteView bytes) {
    auto parser = std::make_unique<Parser>();
    if (FT_Init_FreeType(&parser->library) != 0) {
        parser->library = nullptr;
        return std::nullopt;
    }
    if (FT_New_Memory_Face(parser->library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &parser->face) != 0) {
        // Null keeps the destructor from closing a face that was never opened.
        parser->face = nullptr;
        return std::nullopt;
    }
    return FontCoverage(std::move(parser));
}

int FontCoverage::style_rank() const { return style_rank_of(parser_->face); }

// FT_Get_Char_Index returns 0 for an unmapped character, the same number as the missing-glyph
// shape, so 0 counts as absent.
bool FontCoverage::has(char32_t c) const {
    // FreeType chooses the face's Unicode map when it opens it (the full
    // one where there are two).
    return parser_->face->charmap != nullptr && FT_Get_Char_Index(parser_->face, static_cast<FT_ULong>(c)) != 0;
}

}  // namespace vt
