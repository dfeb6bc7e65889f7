#include <gtest/gtest.h>
#include <hb.h>

#include <cstdio>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/sfnt_edit.hpp"
#include "media/fonts/validate_font.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

SharedBytes share(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

Bytes builtin_bytes(std::size_t position) {
    const ByteView view = builtin_font_table()[position].bytes;
    return Bytes(view.begin(), view.end());
}

TEST(BuiltinFonts, TenFacesValidateWithTheirFamiliesFlagsAndMetrics) {
    const std::string_view tex = "TeX \xC2\xB7 GUST/LPPL";
    const std::string_view google = "Google Fonts \xC2\xB7 OFL";
    struct Expected {
        std::string_view family, label;
        bool bold, italic;
        std::int16_t ascender, descender, line_gap;
    };
    // Latin Modern: OS/2 version 3, so the hhea metrics; IBM Plex Mono: OS/2
    // version 4 with USE_TYPO_METRICS, so the typographic ones.
    const Expected expected[10] = {
        {"Latin Modern Mono", tex, false, false, 1016, -316, 0},
        {"Latin Modern Mono", tex, false, true, 1016, -316, 0},
        {"Latin Modern Roman", tex, false, false, 1127, -290, 0},
        {"Latin Modern Roman", tex, true, false, 1133, -295, 0},
        {"Latin Modern Roman", tex, false, true, 1125, -290, 0},
        {"Latin Modern Roman", tex, true, true, 1147, -307, 0},
        {"IBM Plex Mono", google, false, false, 1025, -275, 0},
        {"IBM Plex Mono", google, true, false, 1025, -275, 0},
        {"IBM Plex Mono", google, false, true, 1025, -275, 0},
        {"IBM Plex Mono", google, true, true, 1025, -275, 0},
    };
    const auto& faces = builtin_font_faces();
    ASSERT_EQ(faces.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const FontFace& face = *faces[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(face.family, e.family);
        EXPECT_EQ(face.label, e.label);
        EXPECT_EQ(face.bold, e.bold);
        EXPECT_EQ(face.italic, e.italic);
        EXPECT_EQ(face.units_per_em, 1000);
        EXPECT_EQ(face.ascender, e.ascender);
        EXPECT_EQ(face.descender, e.descender);
        EXPECT_EQ(face.line_gap, e.line_gap);
        EXPECT_FALSE(face.notice.has_value());
        EXPECT_TRUE(std::equal(face.bytes->begin(), face.bytes->end(), builtin_font_table()[i].bytes.begin(),
                               builtin_font_table()[i].bytes.end()));
    }
    // The same faces every time: validated once per process.
    EXPECT_EQ(builtin_font_faces()[0].get(), faces[0].get());
}

TEST(BuiltinFonts, CarriedFilesAreTheExpectedLatinModernBuilds) {
    const std::size_t latin_modern_sizes[6] = {64684, 63584, 111536, 111240, 118828, 118204};
    for (std::size_t i = 0; i < 6; ++i) {
        const ByteView bytes = builtin_font_table()[i].bytes;
        EXPECT_EQ(bytes.size(), latin_modern_sizes[i]) << i;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OTTO") << i;
    }
    for (std::size_t i = 6; i < 10; ++i) {
        const ByteView bytes = builtin_font_table()[i].bytes;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0, 1, 0, 0})) << i;
    }
    const ByteView math = builtin_math_font_bytes();
    EXPECT_EQ(math.size(), 733736u);
    EXPECT_EQ(std::string(math.begin(), math.begin() + 4), "OTTO");
}

TEST(BuiltinFonts, AFailingBundledFontStopsTheProgram) {
    const Bytes junk(100, 'x');
    const BuiltinFont table[] = {{"Broken", "TeX \xC2\xB7 GUST/LPPL", junk}};
    EXPECT_EXIT(load_builtin_fonts(table), testing::ExitedWithCode(101), "bundled text font: .+");
}

TEST(ValidateFont, ShaperDataSharesTheFontBytes) {
    const auto& face = *builtin_font_faces()[6];
    ASSERT_NE(face.shaper_data.face(), nullptr);
    ASSERT_NE(face.shaper_data.font(), nullptr);
    EXPECT_GT(hb_face_get_glyph_count(face.shaper_data.face()), 0u);
    EXPECT_EQ(hb_face_get_upem(face.shaper_data.face()), 1000u);
    EXPECT_TRUE(hb_font_is_immutable(face.shaper_data.font()));
    hb_blob_t* blob = hb_face_reference_blob(face.shaper_data.face());
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(data), face.bytes->data());
    EXPECT_EQ(length, face.bytes->size());
    hb_blob_destroy(blob);

    // The prepared font shapes text: "office" in Latin Modern Roman takes the
    // "ffi" ligature.
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, "office", -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(builtin_font_faces()[2]->shaper_data.font(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    EXPECT_EQ(count, 4u);
    for (unsigned i = 0; i < count; ++i) EXPECT_NE(glyphs[i].codepoint, 0u);
    hb_buffer_destroy(buffer);
}

TEST(ValidateFont, SizeLimitComesBeforeParsing) {
    Bytes exactly = builtin_bytes(0);
    exactly.resize(kMaxFontBytes, 0);  // trailing padding does not disturb the font
    auto accepted = validate_font(share(std::move(exactly)), std::nullopt, kLabelLocal);
    ASSERT_TRUE(accepted.has_value()) << accepted.error().message;

    auto refused = validate_font(share(Bytes(kMaxFontBytes + 1, 0)), std::nullopt, kLabelLocal);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), IoError::other("Font exceeds 16 MiB"));
}

TEST(ValidateFont, RefusesWhatIsNotAnOpenTypeFont) {
    const std::string bdf =
        "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
        "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n00\n00\n00\n00\n00\n00\n00\n00\nENDCHAR\n"
        "ENDFONT\n";
    const Bytes plex = builtin_bytes(6);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"empty", Bytes{}},
        {"a BDF bitmap font, which FreeType reads but is no OpenType font", Bytes(bdf.begin(), bdf.end())},
        {"a cut-off font", Bytes(plex.begin(), plex.begin() + 200)},
    };
    for (const auto& c : cases) {
        auto result = validate_font(share(c.bytes), std::nullopt, kLabelLocal);
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error().kind, IoErrorKind::Other) << c.what;
        EXPECT_FALSE(result.error().message.empty()) << c.what;
    }
    // The BDF font parses, and is then refused as no OpenType font.
    EXPECT_EQ(validate_font(share(Bytes(bdf.begin(), bdf.end())), std::nullopt, kLabelLocal).error().message,
              "unknown file format");
}

TEST(ValidateFont, RefusesAFontTheShaperCannotRead) {
    // FreeType takes sfnt version 0x00020000 as a TrueType font; HarfBuzz
    // finds no face in it.
    auto font = test::SfntFile::parse(builtin_bytes(6));
    font.version = 0x00020000;
    auto result = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), IoError::other(std::string(kShaperCannotReadMessage)));

    // No glyphs at all.
    auto empty = test::SfntFile::parse(builtin_bytes(0));
    test::put_u16be(*empty.find("maxp"), 4, 0);
    auto no_glyphs = validate_font(share(empty.build()), std::nullopt, kLabelLocal);
    ASSERT_FALSE(no_glyphs.has_value());
}

TEST(ValidateFont, LocalFamilyComesFromTheNameTableAndBuiltinFromTheCaller) {
    auto font = test::SfntFile::parse(builtin_bytes(6));
    font.set("name", test::name_table({{3, 1, 0x409, 1, test::utf16be(u"Short")},
                                       {3, 1, 0x409, 16, test::utf16be(u"Long Family")}}));
    const Bytes bytes = font.build();
    auto local = validate_font(share(bytes), std::nullopt, kLabelLocal);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->family, "Long Family");
    EXPECT_EQ(local->label, "Local font");
    auto given = validate_font(share(bytes), std::string("Given"), kLabelBuiltinGoogle);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->family, "Given");

    font.set("name", test::name_table({{1, 0, 0, 16, Bytes{'M', 'a', 'c'}}, {1, 0, 0, 1, Bytes{'M', 'a', 'c'}}}));
    auto mac_only = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    ASSERT_TRUE(mac_only.has_value());
    EXPECT_EQ(mac_only->family, "Unnamed font");

    font.remove("name");
    auto nameless = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    if (nameless) {
        EXPECT_EQ(nameless->family, "Unnamed font");
    }
}

TEST(ValidateFont, StyleFromTablesOfTheFontFile) {
    // Latin Modern Mono Regular made italic by its post angle only, and then
    // without its OS/2 table.
    auto font = test::SfntFile::parse(builtin_bytes(0));
    test::put_u32be(*font.find("post"), 4, static_cast<std::uint32_t>(-9 * 65536));
    auto slanted = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    ASSERT_TRUE(slanted.has_value());
    EXPECT_TRUE(slanted->italic);
    EXPECT_FALSE(slanted->bold);

    test::put_u32be(*font.find("post"), 4, 0);
    test::put_u16be(*font.find("OS/2"), 62, 0x200);  // OBLIQUE only
    auto oblique = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    ASSERT_TRUE(oblique.has_value());
    EXPECT_FALSE(oblique->italic);

    font.remove("OS/2");
    auto no_os2 = validate_font(share(font.build()), std::nullopt, kLabelLocal);
    ASSERT_TRUE(no_os2.has_value()) << no_os2.error().message;
    EXPECT_FALSE(no_os2->bold);
    EXPECT_FALSE(no_os2->italic);
    EXPECT_EQ(no_os2->ascender, 1016);
    EXPECT_EQ(no_os2->descender, -316);
    EXPECT_EQ(no_os2->line_gap, 0);
}

}  // namespace
}  // namespace vt
