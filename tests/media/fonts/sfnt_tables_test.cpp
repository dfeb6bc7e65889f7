/*
 * Checks how text, family names and style metrics are read from raw font tables. The tables are
 * built byte by byte here or with name_table, and go straight to the reading functions, so no
 * whole font is needed. Damaged input is made by overwriting a field of a sound table or by
 * cutting a table short. The cases sit in lists, and their labels are printed on failure to tell
 * which rule broke.
 */
#include <gtest/gtest.h>

#include "media/fonts/sfnt_edit.hpp"
#include "media/fonts/sfnt_tables.hpp"

namespace vt {
namespace {

using test::name_table;
using test::NameRecord;
using test::utf16be;

TEST(SfntUtf16, DecodesPairsAndRefusesUnpairedSurrogates) {
    struct Case {
        Bytes text;
        std::optional<std::string> expected;
    };
    // The pair D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four bytes in UTF-8. A
    // surrogate without its partner or an odd byte count refuses the whole string, even if the
    // part before it is good, while empty input is a valid empty string.
    const Case cases[] = {
        {utf16be(u"Plex"), "Plex"},
        {utf16be(u"\u00DCber"),
         "\xC3\x9C"
         "ber"},
        {{0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},  // a pair
        {{0x00, 0x41, 0xD8, 0x3D}, std::nullopt},        // high surrogate at the end
        {{0xD8, 0x3D, 0x00, 0x41}, std::nullopt},        // high surrogate, no low after
        {{0xDE, 0x00, 0x00, 0x41}, std::nullopt},        // lone low surrogate
        {{0x00, 0x41, 0x00}, std::nullopt},              // odd byte count
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_utf16be(c.text), c.expected) << testing::PrintToString(c.text);
    }
}

TEST(SfntNameTable, FamilyRules) {
    // A high surrogate followed by "A": the record itself is well formed, but its text cannot be
    // decoded.
    const Bytes lone_surrogate = {0xD8, 0x00, 0x00, 0x41};
    struct Case {
        const char* what;
        std::vector<NameRecord> records;
        std::optional<std::string> family;
    };
    // Id 16 is preferred to id 1 wherever it stands in the table. For each id only the first
    // record of an accepted platform and encoding is tried: if its text fails, the search goes on
    // to the other id and not to the next record of the same one.
    const std::vector<Case> cases = {
        {"typographic family before family",
         {{3, 1, 0x409, 1, utf16be(u"Short")}, {3, 1, 0x409, 16, utf16be(u"Typographic")}},
         "Typographic"},
        {"typographic family with an unpaired surrogate falls back to id 1",
         {{3, 1, 0x409, 16, lone_surrogate}, {3, 1, 0x409, 1, utf16be(u"Family")}},
         "Family"},
        {"only the first id 16 record is tried",
         {{3, 1, 0x409, 16, lone_surrogate},
          {3, 1, 0x407, 16, utf16be(u"Second")},
          {3, 1, 0x409, 1, utf16be(u"Family")}},
         "Family"},
        {"only the first id 1 record is tried",
         {{3, 1, 0x409, 1, lone_surrogate}, {3, 1, 0x407, 1, utf16be(u"Second")}},
         std::nullopt},
        {"Macintosh records are never used",
         {{1, 0, 0, 16, Bytes{'M', 'a', 'c'}}, {1, 0, 0, 1, Bytes{'M', 'a', 'c'}}},
         std::nullopt},
        {"Unicode platform, any encoding", {{0, 3, 0, 1, utf16be(u"Unicode")}}, "Unicode"},
        {"Windows symbol encoding 0 accepted", {{3, 0, 0x409, 1, utf16be(u"Symbol")}}, "Symbol"},
        {"Windows encoding 10 and ISO platform skipped",
         {{3, 10, 0x409, 1, utf16be(u"Full")}, {2, 1, 0, 1, utf16be(u"Iso")}, {3, 1, 0x409, 1, utf16be(u"Win")}},
         "Win"},
        {"no records", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(family_from_name_table(name_table(c.records)), c.family) << c.what;
    }
}

TEST(SfntNameTable, DamagedTablesGiveNoFamily) {
    Bytes table = name_table({{3, 1, 0x409, 1, utf16be(u"Family")}});
    Bytes past_end = table;
    // The records start after the 6-byte header, and the string offset is the field 10 bytes into
    // a record.
    test::put_u16be(past_end, 6 + 10, 200);  // string offset beyond the table
    EXPECT_EQ(family_from_name_table(past_end), std::nullopt);
    Bytes too_many = table;
    // Offset 2 holds the record count. The one real record comes first and is still used, although
    // the other 49 are not there.
    test::put_u16be(too_many, 2, 50);  // more records claimed than present
    EXPECT_EQ(family_from_name_table(too_many), "Family");
    // Three bytes are too short even for the 6-byte header.
    EXPECT_EQ(family_from_name_table(Bytes{0, 0, 0}), std::nullopt);
}

// An OS/2 table of the given length (fields past it cut off).
Bytes os2_table(std::uint16_t version, std::uint16_t fs_selection, std::int16_t typo_asc, std::int16_t typo_desc,
                std::int16_t typo_gap, std::uint16_t win_asc, std::uint16_t win_desc, std::size_t length = 96) {
    // Built at full length and cut only at the end, because put_u16be throws on an offset past the
    // data. This lets a case ask for a table that ends in the middle of the fields.
    Bytes t(96, 0);
    test::put_u16be(t, 0, version);
    test::put_u16be(t, 62, fs_selection);
    // The cast keeps the bits of a negative number: -250 is stored as 0xFF06 and reads back as
    // -250 when taken as signed.
    test::put_u16be(t, 68, static_cast<std::uint16_t>(typo_asc));
    test::put_u16be(t, 70, static_cast<std::uint16_t>(typo_desc));
    test::put_u16be(t, 72, static_cast<std::uint16_t>(typo_gap));
    test::put_u16be(t, 74, win_asc);
    test::put_u16be(t, 76, win_desc);
    t.resize(length);
    return t;
}

Bytes hhea_table(std::int16_t asc, std::int16_t desc, std::int16_t gap) {
    Bytes t(36, 0);
    test::put_u16be(t, 4, static_cast<std::uint16_t>(asc));
    test::put_u16be(t, 6, static_cast<std::uint16_t>(desc));
    test::put_u16be(t, 8, static_cast<std::uint16_t>(gap));
    return t;
}

// The angle is a signed 16.16 fixed-point number at offset 4, so -9 degrees is passed as -9 *
// 65536.
Bytes post_table(std::int32_t angle_fixed) {
    Bytes t(32, 0);
    test::put_u32be(t, 4, static_cast<std::uint32_t>(angle_fixed));
    return t;
}

TEST(SfntMetrics, StyleAndMetricRules) {
    constexpr std::uint16_t kItalic = 0x01, kBold = 0x20, kUseTypo = 0x80, kOblique = 0x200;
    struct Case {
        const char* what;
        Bytes hhea;
        std::optional<Bytes> os2;
        std::optional<Bytes> post;
        bool bold, italic;
        std::int16_t ascender, descender, line_gap;
    };
    // A zero hhea ascender or descender is replaced on its own by the typographic value, and the
    // line gap then comes from OS/2 too; the win values serve when the typographic ones are zero
    // as well, the descent with its sign turned. A table of 70 bytes still holds the ascender at
    // 68 but not the descender at 70, which gives 800, 0, 0. The style bits at 62 need 64 bytes,
    // so 63 give none. An angle of -1, the smallest step from zero, already means italic.
    const std::vector<Case> cases = {
        {"no OS/2: hhea alone, no style", hhea_table(900, -200, 50), std::nullopt, std::nullopt, false, false, 900,
         -200, 50},
        {"version 4 with USE_TYPO_METRICS: typographic", hhea_table(900, -200, 50),
         os2_table(4, kUseTypo, 800, -250, 120, 1000, 300), std::nullopt, false, false, 800, -250, 120},
        {"version 3 ignores USE_TYPO_METRICS", hhea_table(900, -200, 50),
         os2_table(3, kUseTypo, 800, -250, 120, 1000, 300), std::nullopt, false, false, 900, -200, 50},
        {"version 4 without the bit: hhea", hhea_table(900, -200, 50), os2_table(4, 0, 800, -250, 120, 1000, 300),
         std::nullopt, false, false, 900, -200, 50},
        {"hhea ascender 0: typo ascender, typo line gap", hhea_table(0, -200, 50),
         os2_table(3, 0, 800, -250, 120, 1000, 300), std::nullopt, false, false, 800, -200, 120},
        {"hhea zero, typo zero: win metrics, gap 0", hhea_table(0, 0, 50), os2_table(3, 0, 0, 0, 120, 1000, 300),
         std::nullopt, false, false, 1000, -300, 0},
        {"hhea descender 0: typo descender", hhea_table(900, 0, 50), os2_table(3, 0, 0, -250, 120, 1000, 300),
         std::nullopt, false, false, 900, -250, 120},
        {"short OS/2: fields past the end read 0", hhea_table(0, 0, 50), os2_table(3, 0, 800, -250, 120, 1000, 300, 70),
         std::nullopt, false, false, 800, 0, 0},
        {"OS/2 of 63 bytes: no style bits", hhea_table(900, -200, 0), os2_table(1, kBold | kItalic, 0, 0, 0, 0, 0, 63),
         std::nullopt, false, false, 900, -200, 0},
        {"bold and italic bits", hhea_table(900, -200, 0), os2_table(1, kBold | kItalic, 0, 0, 0, 0, 0, 64),
         std::nullopt, true, true, 900, -200, 0},
        {"italic angle without the italic bit", hhea_table(900, -200, 0), os2_table(3, 0, 0, 0, 0, 0, 0),
         post_table(-9 * 65536), false, true, 900, -200, 0},
        {"oblique bit alone is not italic", hhea_table(900, -200, 0), os2_table(4, kOblique, 0, 0, 0, 0, 0),
         post_table(0), false, false, 900, -200, 0},
        {"italic angle with no OS/2", hhea_table(900, -200, 0), std::nullopt, post_table(-1), false, true, 900, -200,
         0},
        {"short post table reads angle 0", hhea_table(900, -200, 0), std::nullopt, Bytes{0, 3, 0, 0, 0xFF}, false,
         false, 900, -200, 0},
    };
    for (const auto& c : cases) {
        // An absent table is passed as nullopt, which is not the same as an empty one. The views
        // point into the case's own bytes, which outlive the call.
        const auto m = face_style_metrics(c.hhea, c.os2 ? std::optional<ByteView>(*c.os2) : std::nullopt,
                                          c.post ? std::optional<ByteView>(*c.post) : std::nullopt);
        EXPECT_EQ(m.bold, c.bold) << c.what;
        EXPECT_EQ(m.italic, c.italic) << c.what;
        EXPECT_EQ(m.ascender, c.ascender) << c.what;
        EXPECT_EQ(m.descender, c.descender) << c.what;
        EXPECT_EQ(m.line_gap, c.line_gap) << c.what;
    }
}

}  // namespace
}  // namespace vt
