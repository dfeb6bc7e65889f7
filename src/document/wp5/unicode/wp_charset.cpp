#include "document/wp5/unicode/wp_charset.hpp"

#include <array>
#include <span>

#include "document/wp5/unicode/wp_char_index.hpp"
#include "document/wp5/unicode/wp_charset_rows.hpp"

namespace vt {
namespace {

// Set 1, numbers 30 to 59: the accented Latin capitals and small letters.
constexpr std::uint8_t kLatinFirst = 30;
constexpr std::array<char16_t, 30> kLatinRow = {
    0x00C4, 0x00E4, 0x00C0, 0x00E0, 0x00C5, 0x00E5, 0x00C6, 0x00E6, 0x00C7, 0x00E7,
    0x00C9, 0x00E9, 0x00CA, 0x00EA, 0x00CB, 0x00EB, 0x00C8, 0x00E8, 0x00CD, 0x00ED,
    0x00CE, 0x00EE, 0x00CF, 0x00EF, 0x00CC, 0x00EC, 0x00D1, 0x00F1, 0x00D3, 0x00F3,
};

constexpr char16_t kSet1At23[] = {0x00DF};
constexpr char16_t kSet1At26[] = {0x00C1, 0x00E1, 0x00C2, 0x00E2};
constexpr char16_t kSet1At60[] = {
    0x00D4, 0x00F4, 0x00D6, 0x00F6, 0x00D2, 0x00F2, 0x00DA, 0x00FA, 0x00DB, 0x00FB,
    0x00DC, 0x00FC, 0x00D9, 0x00F9, 0x0178, 0x00FF, 0x00C3, 0x00E3, 0x0110, 0x0111,
    0x00D8, 0x00F8, 0x00D5, 0x00F5, 0x00DD, 0x00FD, 0x00D0, 0x00F0, 0x00DE, 0x00FE,
};
constexpr char16_t kSet1At90[] = {
    0x0102, 0x0103, 0x0100, 0x0101, 0x0104, 0x0105, 0x0106, 0x0107, 0x010C, 0x010D, 0x0108, 0x0109,
    0x010A, 0x010B, 0x010E, 0x010F, 0x011A, 0x011B, 0x0116, 0x0117, 0x0112, 0x0113, 0x0118, 0x0119,
};
// Greek: capital and small letter pairs; beta appears twice (numbers 2 and
// 4, the second pair with the curled small beta) and so does capital sigma
// (numbers 36 and 38, the second pair with the final small sigma).
constexpr char16_t kSet8At0[] = {
    0x0391, 0x03B1, 0x0392, 0x03B2, 0x0392, 0x03D0, 0x0393, 0x03B3, 0x0394, 0x03B4,
    0x0395, 0x03B5, 0x0396, 0x03B6, 0x0397, 0x03B7, 0x0398, 0x03B8, 0x0399, 0x03B9,
    0x039A, 0x03BA, 0x039B, 0x03BB, 0x039C, 0x03BC, 0x039D, 0x03BD, 0x039E, 0x03BE,
};
constexpr char16_t kSet8At30[] = {
    0x039F, 0x03BF, 0x03A0, 0x03C0, 0x03A1, 0x03C1, 0x03A3, 0x03C3, 0x03A3, 0x03C2, 0x03A4, 0x03C4,
    0x03A5, 0x03C5, 0x03A6, 0x03C6, 0x03A7, 0x03C7, 0x03A8, 0x03C8, 0x03A9, 0x03C9, 0x03AC, 0x03AD,
};
constexpr char16_t kSet9At0[] = {
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7, 0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC,
    0x05DD, 0x05DE, 0x05DF, 0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7, 0x05E8,
};
constexpr char16_t kSet10At0[] = {
    0x0410, 0x0430, 0x0411, 0x0431, 0x0412, 0x0432, 0x0413, 0x0433, 0x0414, 0x0434,
    0x0415, 0x0435, 0x0401, 0x0451, 0x0416, 0x0436, 0x0417, 0x0437, 0x0418, 0x0438,
    0x0419, 0x0439, 0x041A, 0x043A, 0x041B, 0x043B, 0x041C, 0x043C, 0x041D, 0x043D,
};
constexpr char16_t kSet10At30[] = {
    0x041E, 0x043E, 0x041F, 0x043F, 0x0420, 0x0440, 0x0421, 0x0441, 0x0422, 0x0442,
    0x0423, 0x0443, 0x0424, 0x0444, 0x0425, 0x0445, 0x0426, 0x0446, 0x0427, 0x0447,
    0x0428, 0x0448, 0x0429, 0x0449, 0x042A, 0x044A, 0x042B, 0x044B, 0x042C, 0x044C,
};
constexpr char16_t kSet10At60[] = {0x042D, 0x044D, 0x042E, 0x044E, 0x042F, 0x044F};
constexpr char16_t kSet10At70[] = {
    0x0403, 0x0453, 0x0404, 0x0454, 0x0405, 0x0455, 0x0406, 0x0456, 0x0407, 0x0457, 0x0408, 0x0458,
    0x0409, 0x0459, 0x040A, 0x045A, 0x040B, 0x045B, 0x040C, 0x045C, 0x040E, 0x045E, 0x040F, 0x045F,
};

struct Row {
    std::uint8_t set;
    std::uint8_t first;
    std::span<const char16_t> scalars;
};

// Searched in this order in both directions.
constexpr std::array<Row, 11> kRows = {{
    {1, 23, kSet1At23},
    {1, 26, kSet1At26},
    {1, 60, kSet1At60},
    {1, 90, kSet1At90},
    {8, 0, kSet8At0},
    {8, 30, kSet8At30},
    {9, 0, kSet9At0},
    {10, 0, kSet10At0},
    {10, 30, kSet10At30},
    {10, 60, kSet10At60},
    {10, 70, kSet10At70},
}};

// The scalar of the rows above. Their set 1 pairs read as every other
// reader of WP files reads them (E runs acute, circumflex, diaeresis, grave
// like A, I, O and U); set 8 keeps capital sigma, final sigma and phi at
// numbers 38, 39 and 45, where other readers give rarer variant forms.
std::optional<char32_t> kept_row_scalar(std::uint8_t set, std::uint8_t number) {
    if (set == 1 && number >= kLatinFirst && number < kLatinFirst + kLatinRow.size())
        return kLatinRow[number - kLatinFirst];
    for (const Row& row : kRows) {
        if (row.set != set || row.first > number) continue;
        std::size_t at = number - row.first;
        if (at < row.scalars.size()) return row.scalars[at];
    }
    return std::nullopt;
}

// Every pair of the full sets that reads as its own scalar (the rows above
// take precedence), searched in the order sets 1, 3 to 11, then 2. Set 2
// comes last: its marks stand for characters that the other sets hold as
// they print.
bool in_kept_rows(std::uint8_t set, std::uint8_t number) { return kept_row_scalar(set, number).has_value(); }

const WpCharIndex& reverse_index() {
    static const WpCharIndex index({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2}, wp5_charset_row, in_kept_rows);
    return index;
}

}  // namespace

std::optional<char32_t> wp_char_to_unicode(std::uint8_t set, std::uint8_t number) {
    if (set == 0) {
        if (number >= 32 && number <= 126) return static_cast<char32_t>(number);
        return std::nullopt;
    }
    if (auto kept = kept_row_scalar(set, number)) return kept;
    const auto row = wp5_charset_row(set);
    if (number < row.size() && row[number] != 0) return row[number];
    return std::nullopt;
}

std::optional<WpChar> unicode_to_wp_char(char32_t scalar) {
    for (std::size_t i = 0; i < kLatinRow.size(); ++i)
        if (kLatinRow[i] == scalar) return WpChar{1, static_cast<std::uint8_t>(kLatinFirst + i)};
    for (const Row& row : kRows) {
        for (std::size_t i = 0; i < row.scalars.size(); ++i)
            if (row.scalars[i] == scalar) return WpChar{row.set, static_cast<std::uint8_t>(row.first + i)};
    }
    return reverse_index().find(scalar);
}

std::optional<Bytes> ru51_char_bytes(char32_t scalar) {
    if (scalar == 0x00A0) return Bytes{0xA0};  // hard space
    if (scalar == 0x00AD) return Bytes{0xAC};  // soft hyphen
    if (scalar == 0x2010) return Bytes{0xA9};  // hard hyphen
    if (scalar >= 0x20 && scalar <= 0x7E) return Bytes{static_cast<std::uint8_t>(scalar)};
    if (auto wp = unicode_to_wp_char(scalar)) return Bytes{0xC0, wp->number, wp->set, 0xC0};
    return std::nullopt;
}

}  // namespace vt
