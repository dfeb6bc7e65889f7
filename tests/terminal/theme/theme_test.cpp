/*
 * Checks the parser for theme texts and the built-in presets. Most parser tests start from
 * full_theme(), a valid text, and add or remove lines, so each case differs in one respect.
 * Parsing walks the lines and stops at the first bad one; the name and the required roles are
 * checked after the walk, and optional roles are then filled in. Errors are compared both as
 * fields and as messages. The presets are compared role by role with a table of colours.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

// The thirteen required roles, all set, after a name line.
std::string full_theme(const std::string& extra = "") {
    return "name = t\n"
           "canvas = #000000\ntext = #A0b0C0\nstatus_background = #000000\nstatus_text = #ffffff\n"
           "menu_background = #000000\nmenu_text = #ffffff\nreveal_background = #000000\n"
           "reveal_text = #ffffff\nselection_background = #ffffff\nselection_text = #000000\n"
           "equation_background = #000000\nequation_text = #ffffff\nwarning = #ffff00\n" +
           extra;
}

// The full theme without the line that sets `role`.
std::string theme_without(const std::string& role) {
    std::string text = full_theme();
    // The line feed in front and the " =" behind make the whole key match, so "text" does not hit
    // "status_text". This works for every role because the name line comes first.
    const std::size_t at = text.find("\n" + role + " =");
    // The line starts at at + 1, and the distance from at to the next line feed equals the length
    // of the line with its feed, so no blank line remains.
    return text.erase(at + 1, text.find('\n', at + 1) - at);
}

std::string error_of(const std::string& text) {
    auto theme = parse_theme(text);
    EXPECT_FALSE(theme.has_value()) << text;
    // A text that parses gives an empty string, so a comparison with an expected message fails as
    // well instead of reading an absent error.
    return theme ? "" : theme.error().message();
}

TEST(Theme, FullThemeGetsDefaultsForOptionalRoles) {
    auto theme = parse_theme(full_theme());
    ASSERT_TRUE(theme.has_value());
    EXPECT_EQ(theme->name, "t");
    // Thirteen required roles and the three optional ones, bold, redline and selection_redline.
    EXPECT_EQ(theme->colors.size(), 16u);
    EXPECT_EQ(theme->colors.at("text"), (Rgb{0xa0, 0xb0, 0xc0}));
    // Bold takes the text colour when it is not given, while the two redline roles fall back to
    // fixed colours.
    EXPECT_EQ(theme->colors.at("bold"), (Rgb{0xa0, 0xb0, 0xc0}));
    EXPECT_EQ(theme->colors.at("redline"), (Rgb{0xff, 0x40, 0x40}));
    EXPECT_EQ(theme->colors.at("selection_redline"), (Rgb{0x80, 0x00, 0x00}));

    auto given = parse_theme(full_theme("bold = #010101\nredline = #020202\nselection_redline = #030303\n"));
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->colors.at("bold"), (Rgb{1, 1, 1}));
    EXPECT_EQ(given->colors.at("redline"), (Rgb{2, 2, 2}));
    EXPECT_EQ(given->colors.at("selection_redline"), (Rgb{3, 3, 3}));
}

TEST(Theme, LineSyntax) {
    // CR LF lines, quotes around values, white space (Unicode's too),
    // comments, a later name and a later colour, unknown keys, the empty key,
    // and a last line without a line feed.
    std::string text = full_theme(
        "  # comment\r\n\r\n  name = \"\"first\"\"\r\nname=\" a \"b\" \"\r\n"
        "cursor=\"#00ff00\"\r\n = #111111\ncanvas\t=\t#222222\n"
        "\xc2\xa0status_text\xe3\x80\x80=\xc2\xa0\"#abCDef\xe2\x80\x83\n"
        "#name = ignored\n  \t# canvas = #ffffff\n"
        "Canvas = #333333\ntext = #444444\ntext = #555555");
    auto theme = parse_theme(text);
    ASSERT_TRUE(theme.has_value());
    // One quote is taken from each end and no more, so inner quotes and the spaces inside the
    // outer pair stay. The later name replaces the first.
    EXPECT_EQ(theme->name, " a \"b\" ");
    EXPECT_EQ(theme->colors.at("cursor"), (Rgb{0, 0xff, 0}));
    EXPECT_EQ(theme->colors.at(""), (Rgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(theme->colors.at("canvas"), (Rgb{0x22, 0x22, 0x22}));
    // This value has an opening quote but no closing one and is still read, so the quotes need not
    // come in pairs. The no-break, ideographic and em spaces around the key and value are trimmed
    // as white space.
    EXPECT_EQ(theme->colors.at("status_text"), (Rgb{0xab, 0xcd, 0xef}));
    EXPECT_EQ(theme->colors.at("Canvas"), (Rgb{0x33, 0x33, 0x33}));
    EXPECT_EQ(theme->colors.at("text"), (Rgb{0x55, 0x55, 0x55}));
    // bold follows the final text colour.
    EXPECT_EQ(theme->colors.at("bold"), (Rgb{0x55, 0x55, 0x55}));
    // The 16 usual roles plus "cursor", the empty key and "Canvas". Unknown keys are kept as
    // colours; repeated ones add nothing.
    EXPECT_EQ(theme->colors.size(), 19u);

    // The split is at the first "=": the rest is the value.
    auto equals = parse_theme(full_theme("name = a = \"b\"\n"));
    ASSERT_TRUE(equals.has_value());
    // The value ends with a quote but does not begin with one, so only the last quote is removed.
    EXPECT_EQ(equals->name, "a = \"b");
}

TEST(Theme, Refusals) {
    // An empty name is a syntax error, but an empty colour is a colour error that shows the empty
    // value. The two non-ASCII colours have six bytes after "#", as in 2 + 4 and 3 + 3, so a
    // length check alone would let them pass and the digits must be checked too. "Name" is not the
    // name key, so its value is read as a colour. When several roles are missing, canvas is
    // reported first.
    const std::pair<std::string, std::string> cases[] = {
        {"", "theme has no name"},
        {"name = t\n", "theme is missing color role \"canvas\""},
        {theme_without("warning"), "theme is missing color role \"warning\""},
        {theme_without("selection_text"), "theme is missing color role \"selection_text\""},
        // Keys are case-sensitive: Canvas is another key.
        {theme_without("canvas") + "Canvas = #000000\n", "theme is missing color role \"canvas\""},
        {full_theme().substr(full_theme().find('\n') + 1), "theme has no name"},
        {"  # name = t\n" + full_theme().substr(full_theme().find('\n') + 1), "theme has no name"},
        {"# c\n\ncanvas\nname = t\n", "invalid theme syntax on line 3"},
        {"# c\r\n\r\ncanvas\r\nname = t\r\n", "invalid theme syntax on line 3"},
        // Text after the last line feed is a line of its own.
        {"name = t\ncanvas", "invalid theme syntax on line 2"},
        {"name = \"\"\n", "invalid theme syntax on line 1"},
        {"name = \"\n", "invalid theme syntax on line 1"},
        {"name =   \n", "invalid theme syntax on line 1"},
        {"name = t\ncanvas = #12345\n", "invalid RGB color \"#12345\" on line 2"},
        {"name = t\ncanvas = #1234567\n", "invalid RGB color \"#1234567\" on line 2"},
        {"name = t\ncanvas = 123456\n", "invalid RGB color \"123456\" on line 2"},
        {"name = t\ncanvas = #12345g\n", "invalid RGB color \"#12345g\" on line 2"},
        {"name = t\ncanvas =\n", "invalid RGB color \"\" on line 2"},
        {"name = t\ncanvas = \"\"\n", "invalid RGB color \"\" on line 2"},
        {"name = t\ncanvas = #\xc3\xa9"
         "1234\n",
         "invalid RGB color \"#\xc3\xa9"
         "1234\" on line 2"},
        {"name = t\ncanvas = #\xef\xbc\x91"
         "234\n",
         "invalid RGB color \"#\xef\xbc\x91"
         "234\" on line 2"},
        {"name = t\r\n\r\nCanvas = red\r\n", "invalid RGB color \"red\" on line 3"},
        // Quotes inside the value stay; the value is shown escaped.
        {"name = t\ncanvas = \"a\"b\"\n", "invalid RGB color \"a\\\"b\" on line 2"},
        {"name = t\ncanvas = #12\t456\n", "invalid RGB color \"#12\\t456\" on line 2"},
        {"name = t\ncanvas = # 00000\n", "invalid RGB color \"# 00000\" on line 2"},
        {"Name = t\n", "invalid RGB color \"t\" on line 1"},
        {" = \n", "invalid RGB color \"\" on line 1"},
        // The first failure during the walk wins over a missing name and
        // missing roles.
        {"canvas = #000000\nbad line\n", "invalid theme syntax on line 2"},
        {"canvas = red\n", "invalid RGB color \"red\" on line 1"},
        {full_theme("canvas = red\n"), "invalid RGB color \"red\" on line 15"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text), message) << text;
}

TEST(Theme, ErrorFieldsAndTexts) {
    // The errors are built directly, so texts are tested that a parse would hardly reach, such as
    // the largest 64-bit line number. A backslash in the shown value is doubled by the escaping.
    const std::pair<ThemeError, std::string> cases[] = {
        {ThemeError{ThemeErrorKind::UnknownDisplay, std::string("Amber"), 0},
         "unknown display \"Amber\"; choose amber, green, white, classic-blue, or epaper"},
        {ThemeError{ThemeErrorKind::InvalidSyntax, {}, 7}, "invalid theme syntax on line 7"},
        {ThemeError{ThemeErrorKind::InvalidColor, std::string("x\\y"), 18446744073709551615u},
         "invalid RGB color \"x\\\\y\" on line 18446744073709551615"},
        {ThemeError{ThemeErrorKind::MissingName, {}, 0}, "theme has no name"},
        {ThemeError{ThemeErrorKind::MissingRole, std::string("warning"), 0}, "theme is missing color role \"warning\""},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);

    auto color = parse_theme("name = t\n\ncanvas = \"#00\"\n");
    ASSERT_FALSE(color.has_value());
    EXPECT_EQ(color.error(), (ThemeError{ThemeErrorKind::InvalidColor, std::string("#00"), 3}));
    auto role = parse_theme("name = t\n");
    ASSERT_FALSE(role.has_value());
    // A missing role is found after the walk and belongs to no line, so the line field is 0.
    EXPECT_EQ(role.error(), (ThemeError{ThemeErrorKind::MissingRole, std::string("canvas"), 0}));
}

// The colours of the five preset texts, role by role.
struct PresetRow {
    const char* role;
    std::array<const char*, 5> colors;  // classic-blue, plasma, hercules, green, epaper
};

// The values are six hex digits without "#", in the form rgb() reads. Each row is one role, and
// the column is picked by the cases of the preset test.
const PresetRow kPresetColors[] = {
    {"canvas", {"0000aa", "130900", "000000", "001006", "ffffff"}},
    {"text", {"ffffff", "ff9f1c", "e4e7e7", "66e887", "000000"}},
    {"bold", {"ffff55", "fff0b3", "ffffff", "d2ffdb", "000000"}},
    {"redline", {"ff4040", "ff4040", "ff4040", "ff4040", "000000"}},
    {"selection_redline", {"800000", "800000", "800000", "800000", "ffffff"}},
    {"status_background", {"aaaaaa", "f07800", "e4e7e7", "66e887", "ffffff"}},
    {"status_text", {"000000", "160900", "000000", "001006", "000000"}},
    {"menu_background", {"00aaaa", "2b1000", "161818", "072b12", "ffffff"}},
    {"menu_text", {"000000", "ffb13b", "ffffff", "a4ffb8", "000000"}},
    {"reveal_background", {"000060", "251000", "111313", "041e0c", "ffffff"}},
    {"reveal_text", {"ffff55", "ff8610", "c9cece", "55ce75", "000000"}},
    {"selection_background", {"ffffff", "ffad2f", "d7dada", "80f49c", "000000"}},
    {"selection_text", {"0000aa", "1d0b00", "000000", "001006", "ffffff"}},
    {"equation_background", {"0000aa", "130900", "000000", "001006", "ffffff"}},
    {"equation_text", {"ffffff", "ffc15a", "ffffff", "a4ffb8", "000000"}},
    {"warning", {"ffff55", "ffe0a3", "ffffff", "c8ffd3", "000000"}},
};

Rgb rgb(const char* hex) {
    // The digits are read as one 24-bit number, and each cast keeps the low byte of the shifted
    // value. For "ff9f1c" the shift by 8 gives 0xff9f, of which 0x9f is the green.
    const unsigned long value = std::stoul(hex, nullptr, 16);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

TEST(Theme, PresetsHaveTheirColoursAndNames) {
    struct Case {
        std::string asked;
        std::size_t column;  // in kPresetColors
        std::string name;
    };
    // The second names behave differently: "blue" yields a theme called classic-blue, while
    // "amber" and "white" share the colours of plasma and hercules but keep their own names.
    const Case cases[] = {
        {"classic-blue", 0, "classic-blue"},
        {"blue", 0, "classic-blue"},
        {"plasma", 1, "plasma"},
        {"amber", 1, "amber"},
        {"hercules", 2, "hercules"},
        {"white", 2, "white"},
        {"green", 3, "green"},
        {"epaper", 4, "epaper"},
    };
    for (const auto& c : cases) {
        auto theme = theme_preset(c.asked);
        ASSERT_TRUE(theme.has_value()) << c.asked;
        EXPECT_EQ(theme->name, c.name);
        // Equal size together with the presence of every row below means that a preset has exactly
        // these roles and no extra one.
        EXPECT_EQ(theme->colors.size(), std::size(kPresetColors)) << c.asked;
        for (const PresetRow& row : kPresetColors) {
            // The presence is asserted first because at() throws on a missing key, and the message
            // here names the preset and the role.
            ASSERT_TRUE(theme->colors.contains(row.role)) << c.asked << " " << row.role;
            EXPECT_EQ(theme->colors.at(row.role), rgb(row.colors[c.column])) << c.asked << " " << row.role;
        }
    }
}

TEST(Theme, UnknownPresetNamesAreRefusedWithTheName) {
    // Names must match exactly: case, surrounding spaces, a trailing line feed and an underscore
    // for the hyphen each lead to a refusal.
    for (std::string unknown :
         {"Amber", "AMBER", "purple", "", "amber ", " green", "classic_blue", "Blue", "e\xcc\x81paper", "amber\n"}) {
        auto theme = theme_preset(unknown);
        ASSERT_FALSE(theme.has_value()) << unknown;
        EXPECT_EQ(theme.error(), (ThemeError{ThemeErrorKind::UnknownDisplay, std::string(unknown), 0}));
    }
    // The bytes cc 81 are the combining accent U+0301, which the message shows as an escape so
    // that it does not merge with the letter before it.
    EXPECT_EQ(theme_preset("e\xcc\x81paper").error().message(),
              "unknown display \"e\\u{301}paper\"; choose amber, green, white, classic-blue, or epaper");
}

}  // namespace
}  // namespace vt
