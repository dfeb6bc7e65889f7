#include <gtest/gtest.h>

#include <string>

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

std::string error_of(const std::string& text) {
    auto theme = parse_theme(text);
    EXPECT_FALSE(theme.has_value()) << text;
    return theme ? "" : fmt_theme_error(theme.error());
}

TEST(Theme, FullThemeGetsDefaultsForOptionalRoles) {
    auto theme = parse_theme(full_theme());
    ASSERT_TRUE(theme.has_value());
    EXPECT_EQ(theme->name, "t");
    EXPECT_EQ(theme->colors.size(), 16u);
    EXPECT_EQ(theme->colors.at("text"), (Rgb{0xa0, 0xb0, 0xc0}));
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
    // CR LF lines, quotes around values, white space, comments, a later name
    // and a later colour, unknown keys and the empty key.
    std::string text = full_theme(
        "  # comment\r\n\r\n  name = \"\"first\"\"\r\nname=\" a \"b\" \"\r\n"
        "cursor=\"#00ff00\"\r\n = #111111\ncanvas\t=\t#222222");
    auto theme = parse_theme(text);
    ASSERT_TRUE(theme.has_value());
    EXPECT_EQ(theme->name, " a \"b\" ");
    EXPECT_EQ(theme->colors.at("cursor"), (Rgb{0, 0xff, 0}));
    EXPECT_EQ(theme->colors.at(""), (Rgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(theme->colors.at("canvas"), (Rgb{0x22, 0x22, 0x22}));
}

TEST(Theme, Refusals) {
    const std::pair<std::string, std::string> cases[] = {
        {"name = t\n", "theme is missing color role \"canvas\""},
        {full_theme().substr(0, full_theme().find("warning")), "theme is missing color role \"warning\""},
        {full_theme().substr(full_theme().find('\n') + 1), "theme has no name"},
        {"# c\n\ncanvas\nname = t\n", "invalid theme syntax on line 3"},
        {"name = \"\"\n", "invalid theme syntax on line 1"},
        {"name =   \n", "invalid theme syntax on line 1"},
        {"name = t\ncanvas = #12345\n", "invalid RGB color \"#12345\" on line 2"},
        {"name = t\ncanvas = #1234567\n", "invalid RGB color \"#1234567\" on line 2"},
        {"name = t\ncanvas = 123456\n", "invalid RGB color \"123456\" on line 2"},
        {"name = t\ncanvas = #12345g\n", "invalid RGB color \"#12345g\" on line 2"},
        {"name = t\ncanvas =\n", "invalid RGB color \"\" on line 2"},
        {"name = t\ncanvas = #\xc3\xa9"
         "1234\n",
         "invalid RGB color \"#\xc3\xa9"
         "1234\" on line 2"},
        {"name = t\r\n\r\nCanvas = red\r\n", "invalid RGB color \"red\" on line 3"},
        // The first failure wins, also over a missing name.
        {"canvas = #000000\nbad line\n", "invalid theme syntax on line 2"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text), message) << text;
}

TEST(Theme, Presets) {
    struct Case {
        std::string asked;
        std::string name;
        Rgb canvas;
        Rgb warning;
    };
    const Case cases[] = {
        {"classic-blue", "classic-blue", {0x00, 0x00, 0xaa}, {0xff, 0xff, 0x55}},
        {"blue", "classic-blue", {0x00, 0x00, 0xaa}, {0xff, 0xff, 0x55}},
        {"plasma", "plasma", {0x13, 0x09, 0x00}, {0xff, 0xe0, 0xa3}},
        {"amber", "amber", {0x13, 0x09, 0x00}, {0xff, 0xe0, 0xa3}},
        {"hercules", "hercules", {0x00, 0x00, 0x00}, {0xff, 0xff, 0xff}},
        {"white", "white", {0x00, 0x00, 0x00}, {0xff, 0xff, 0xff}},
        {"green", "green", {0x00, 0x10, 0x06}, {0xc8, 0xff, 0xd3}},
        {"epaper", "epaper", {0xff, 0xff, 0xff}, {0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        auto theme = theme_preset(c.asked);
        ASSERT_TRUE(theme.has_value()) << c.asked;
        EXPECT_EQ(theme->name, c.name);
        EXPECT_EQ(theme->colors.size(), 16u) << c.asked;
        EXPECT_EQ(theme->colors.at("canvas"), c.canvas) << c.asked;
        EXPECT_EQ(theme->colors.at("warning"), c.warning) << c.asked;
    }
    EXPECT_EQ(theme_preset("epaper")->colors.at("selection_redline"), (Rgb{0xff, 0xff, 0xff}));
    EXPECT_EQ(theme_preset("plasma")->colors.at("menu_text"), (Rgb{0xff, 0xb1, 0x3b}));
    EXPECT_EQ(theme_preset("green")->colors.at("reveal_background"), (Rgb{0x04, 0x1e, 0x0c}));
    EXPECT_EQ(theme_preset("hercules")->colors.at("selection_background"), (Rgb{0xd7, 0xda, 0xda}));
    EXPECT_EQ(theme_preset("classic-blue")->colors.at("reveal_background"), (Rgb{0x00, 0x00, 0x60}));

    for (std::string unknown : {"Amber", "purple", "", "amber "}) {
        auto theme = theme_preset(unknown);
        ASSERT_FALSE(theme.has_value()) << unknown;
        EXPECT_EQ(theme.error().kind, ThemeErrorKind::UnknownDisplay);
        EXPECT_EQ(theme.error().text, unknown);
    }
}

}  // namespace
}  // namespace vt
