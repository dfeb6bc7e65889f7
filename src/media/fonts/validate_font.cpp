#include "media/fonts/validate_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <hb-ot.h>
#include <hb.h>

#include <memory>
#include <utility>

#include "media/fonts/freetype_error.hpp"
#include "media/fonts/sfnt_tables.hpp"

namespace vt {

namespace {

// A FreeType library and face that live only for one validation: the parsed
// face is never kept, so no FreeType object is ever shared between threads.
class ParsedFace {
  public:
    ~ParsedFace() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // Empty text on success, else the parser's error text.
    std::string open(ByteView bytes) {
        if (FT_Error error = FT_Init_FreeType(&library_)) {
            library_ = nullptr;
            return freetype_error_text(error);
        }
        if (FT_Error error =
                FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face_)) {
            face_ = nullptr;
            return freetype_error_text(error);
        }
        // FreeType also reads Type 1, BDF, PCF and other formats; only
        // OpenType and TrueType (sfnt) fonts are text faces here.
        if (!FT_IS_SFNT(face_)) return freetype_error_text(FT_Err_Unknown_File_Format);
        return {};
    }

    // The raw bytes of a table, or none when the font has no such table.
    std::optional<Bytes> table(FT_ULong tag) const {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return std::nullopt;
        Bytes data(length);
        if (length > 0 && FT_Load_Sfnt_Table(face_, tag, 0, data.data(), &length) != 0) {
            return std::nullopt;
        }
        return data;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void release_shared_bytes(void* user_data) { delete static_cast<SharedBytes*>(user_data); }

// The shaper's face and font over the shared bytes (never copied: the blob
// holds a reference to them). HarfBuzz accepts any blob and gives an empty
// face for data it cannot read, so a face without a table directory or
// without glyphs is refused here.
IoResult<ShaperFont> build_shaper_font(const SharedBytes& bytes) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes->data()), static_cast<unsigned>(bytes->size()),
                                     HB_MEMORY_MODE_READONLY, new SharedBytes(bytes), release_shared_bytes);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    const unsigned table_count = hb_face_get_table_tags(face, 0, nullptr, nullptr);
    if (table_count == 0 || hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return std::unexpected(IoError::other(std::string(kShaperCannotReadMessage)));
    }
    hb_face_make_immutable(face);
    hb_font_t* font = hb_font_create(face);
    hb_ot_font_set_funcs(font);  // glyph metrics from the font's own tables
    hb_font_make_immutable(font);
    return ShaperFont(face, font);
}

}  // namespace

IoResult<FontFace> validate_font(SharedBytes bytes, std::optional<std::string> family, std::string_view label) {
    if (!bytes) bytes = std::make_shared<const Bytes>();
    if (bytes->size() > kMaxFontBytes) {
        return std::unexpected(IoError::other("Font exceeds 16 MiB"));
    }

    ParsedFace parsed;
    if (std::string error = parsed.open(*bytes); !error.empty()) {
        return std::unexpected(IoError::other(std::move(error)));
    }

    FontFace face;
    if (family) {
        face.family = std::move(*family);
    } else {
        std::optional<std::string> named;
        if (auto name = parsed.table(TTAG_name)) named = family_from_name_table(*name);
        face.family = named ? std::move(*named) : std::string(kUnnamedFontFamily);
    }

    auto shaper = build_shaper_font(bytes);
    if (!shaper) return std::unexpected(std::move(shaper.error()));
    face.shaper_data = std::move(*shaper);

    const Bytes head = parsed.table(TTAG_head).value_or(Bytes{});
    face.units_per_em = sfnt_u16_or_zero(head, 18);
    const Bytes hhea = parsed.table(TTAG_hhea).value_or(Bytes{});
    const std::optional<Bytes> os2 = parsed.table(TTAG_OS2);
    const std::optional<Bytes> post = parsed.table(TTAG_post);
    const FaceStyleMetrics m = face_style_metrics(hhea, os2 ? std::optional<ByteView>(*os2) : std::nullopt,
                                                  post ? std::optional<ByteView>(*post) : std::nullopt);
    face.bold = m.bold;
    face.italic = m.italic;
    face.ascender = m.ascender;
    face.descender = m.descender;
    face.line_gap = m.line_gap;

    face.label = label;
    face.bytes = std::move(bytes);
    return face;
}

}  // namespace vt
