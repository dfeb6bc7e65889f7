/*
 * Answers a preset name with a theme and lists the names offered for choice, both from one table.
 * theme_preset looks the name up and parses the text of its row; display_preset_choices supplies
 * the list that the message for an unknown display shows. A new row therefore changes the lookup
 * and, if it is marked as offered, the listed choices together.
 */
#include <array>
#include <functional>
#include <vector>

#include "base/choice_list.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

namespace {

// The preset texts go through the same parser as a user's theme file. Each
// holds its name, all sixteen roles and, except classic-blue, a comment or
// two.
constexpr std::string_view kClassicBlue =
    "name = classic-blue\n"
    "canvas = #0000aa\ntext = #ffffff\nbold = #ffff55\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #aaaaaa\nstatus_text = #000000\n"
    "menu_background = #00aaaa\nmenu_text = #000000\nreveal_background = #000060\n"
    "reveal_text = #ffff55\nselection_background = #ffffff\nselection_text = #0000aa\n"
    "equation_background = #0000aa\nequation_text = #ffffff\nwarning = #ffff55\n";

// Two names lead here: "plasma" keeps the name line below, and "amber" replaces it after the
// parse.
constexpr std::string_view kPlasma =
    "# Amber gas-plasma panel: warm orange on near-black.\n"
    "name = plasma\n"
    "canvas = #130900\ntext = #ff9f1c\nbold = #fff0b3\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #f07800\nstatus_text = #160900\n"
    "menu_background = #2b1000\nmenu_text = #ffb13b\nreveal_background = #251000\n"
    "reveal_text = #ff8610\nselection_background = #ffad2f\nselection_text = #1d0b00\n"
    "equation_background = #130900\nequation_text = #ffc15a\nwarning = #ffe0a3\n";

// Shared in the same way by "hercules", which keeps the name below, and "white", which replaces
// it.
constexpr std::string_view kHercules =
    "# Monochrome white phosphor.\n"
    "name = hercules\n"
    "canvas = #000000\ntext = #e4e7e7\nbold = #ffffff\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #e4e7e7\nstatus_text = #000000\n"
    "menu_background = #161818\nmenu_text = #ffffff\nreveal_background = #111313\n"
    "reveal_text = #c9cece\nselection_background = #d7dada\nselection_text = #000000\n"
    "equation_background = #000000\nequation_text = #ffffff\nwarning = #ffffff\n";

constexpr std::string_view kGreen =
    "# Green phosphor monitor.\n"
    "name = green\n"
    "canvas = #001006\ntext = #66e887\nbold = #d2ffdb\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #66e887\nstatus_text = #001006\n"
    "menu_background = #072b12\nmenu_text = #a4ffb8\nreveal_background = #041e0c\n"
    "reveal_text = #55ce75\nselection_background = #80f49c\nselection_text = #001006\n"
    "equation_background = #001006\nequation_text = #a4ffb8\nwarning = #c8ffd3\n";

// The explicit redline colours keep parse_theme from filling in its red defaults.
constexpr std::string_view kEpaper =
    "# Black text on white for e-paper displays.\n"
    "# Redline is shown in black: such panels have no colour.\n"
    "name = epaper\n"
    "canvas = #ffffff\ntext = #000000\nbold = #000000\nredline = #000000\n"
    "selection_redline = #ffffff\nstatus_background = #ffffff\nstatus_text = #000000\n"
    "menu_background = #ffffff\nmenu_text = #000000\nreveal_background = #ffffff\n"
    "reveal_text = #000000\nselection_background = #000000\nselection_text = #ffffff\n"
    "equation_background = #ffffff\nequation_text = #000000\nwarning = #000000\n";

// One name that can be asked for. Several rows may share a text, as "amber" and "plasma" do. The
// views point at string literals, which last for the whole run.
struct PresetName {
    std::string_view asked;  // compared exactly, case-sensitive
    std::string_view text;
    bool renamed;  // the theme takes the name asked for instead of its own
    bool offered;  // listed among the displays to choose from
};

// The offered names first, in the order they are listed.
constexpr std::array<PresetName, 8> kPresetNames{{
    {"amber", kPlasma, true, true},
    {"green", kGreen, false, true},
    {"white", kHercules, true, true},
    {"classic-blue", kClassicBlue, false, true},
    {"epaper", kEpaper, false, true},
    {"plasma", kPlasma, false, false},
    {"hercules", kHercules, false, false},
    {"blue", kClassicBlue, false, false},
}};

}  // namespace

// Parses the text anew at each call, so the caller gets a theme of its own and may change it
// freely.
std::expected<Theme, ThemeError> theme_preset(std::string_view name) {
    for (const PresetName& preset : kPresetNames) {
        if (preset.asked != name) continue;
        auto theme = parse_theme(preset.text);
        // A failed parse holds no theme to rename and is returned as it is. "white" gets its name
        // here, while "blue" keeps "classic-blue".
        if (theme && preset.renamed) theme->name = std::string(name);
        return theme;
    }
    // The line is 0 because no theme text was read; the name is kept for the message.
    return std::unexpected(ThemeError{ThemeErrorKind::UnknownDisplay, std::string(name), 0});
}

std::string display_preset_choices() {
    std::vector<std::string_view> offered;
    // Keeps the table's order, so moving an offered row also moves its name in the sentence.
    for (const PresetName& preset : kPresetNames) {
        if (preset.offered) offered.push_back(preset.asked);
    }
    // std::identity, since each item is already the word to show.
    return choice_sentence(offered, std::identity{});
}

}  // namespace vt
