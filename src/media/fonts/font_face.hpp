// A validated text font held in memory, shared read-only between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "media/fonts/glyph_outline_cache.hpp"
#include "media/fonts/shaping_cache.hpp"

struct hb_face_t;
struct hb_font_t;

namespace vt {

// Font file bytes, shared without copying by every user of a face.
using SharedBytes = std::shared_ptr<const Bytes>;

// Source labels. The middle dot is U+00B7.
inline constexpr std::string_view kLabelBuiltinTex = "TeX \xC2\xB7 GUST/LPPL";
inline constexpr std::string_view kLabelBuiltinGoogle = "Google Fonts \xC2\xB7 OFL";
inline constexpr std::string_view kLabelLocal = "Local font";
inline constexpr std::string_view kLabelPrivateLocal = "Private local font \xC2\xB7 redistribution unverified";

// The notice that travels with a local font: the sidecar's bytes (or the
// default text) and the suffix of the file it came from ("license.txt",
// "private.txt" or "notice.txt").
struct FontNotice {
    Bytes bytes;
    std::string_view suffix;
};

// The OpenType shaper's prepared data for one font: a HarfBuzz face and font
// built once over the shared bytes. Both are made immutable, so they may be
// used for shaping from several threads at once. Move-only.
class ShaperFont {
  public:
    ShaperFont() = default;
    ShaperFont(hb_face_t* face, hb_font_t* font) : face_(face), font_(font) {}
    ShaperFont(ShaperFont&& other) noexcept;
    ShaperFont& operator=(ShaperFont&& other) noexcept;
    ShaperFont(const ShaperFont&) = delete;
    ShaperFont& operator=(const ShaperFont&) = delete;
    ~ShaperFont();

    hb_face_t* face() const { return face_; }
    hb_font_t* font() const { return font_; }

  private:
    void reset();
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
};

// A text computed the first time it is asked for and then kept; safe when
// several threads ask at once.
class OnceText {
  public:
    template <typename Make>
    const std::string& get(Make&& make) const {
        std::call_once(flag_, [&] { value_ = make(); });
        return value_;
    }

  private:
    mutable std::once_flag flag_;
    mutable std::string value_;
};

// Created only by validate_font. Once shared, only its two caches and its
// export name change, each behind its own lock or once-only cell; it holds
// no FreeType object.
struct FontFace {
    std::string family;
    bool bold = false;
    bool italic = false;
    std::uint16_t units_per_em = 0;
    std::int16_t ascender = 0;
    std::int16_t descender = 0;
    std::int16_t line_gap = 0;
    std::string_view label;
    // Present exactly for local cartridges.
    std::optional<FontNotice> notice;
    SharedBytes bytes;
    ShaperFont shaper_data;
    // Shaped runs (shape_text) and glyph outlines (font samples), filled by
    // every holder of the shared face.
    std::unique_ptr<ShapingCache> shaping_cache = std::make_unique<ShapingCache>();
    std::unique_ptr<GlyphOutlineCache> outline_cache = std::make_unique<GlyphOutlineCache>();
    // The file name under which an export writes the font (font_export_name).
    // Like the caches it sits behind a pointer: a face moved before it is
    // shared takes them along.
    std::unique_ptr<OnceText> export_name = std::make_unique<OnceText>();
};

using SharedFontFace = std::shared_ptr<const FontFace>;

}  // namespace vt
