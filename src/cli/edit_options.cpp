/*
 * Turns the words after `edit` into one EditOptions value in a single pass from left to right. The
 * amber preset is set first, so a run without a theme option still has a theme. A later option
 * overwrites what an earlier one set, so `--kitty --sixel` ends with Sixel, while the first word
 * that cannot be used ends the pass with its error text.
 */
#include "cli/edit_options.hpp"

#include <fmt/format.h>
#include <array>

#include "base/choice_list.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "cli/theme_file.hpp"

namespace vt {

namespace {

std::string edit_usage() {
    return "usage: velloc-tessaron edit [FILE] [--theme THEME] [--graphics " +
           choice_alternatives(kGraphicsModeNames, &GraphicsModeName::name) + "]";
}

// The options that take no value, each setting one choice.
struct EditSwitch {
    std::string_view flag;
    // An empty optional leaves that setting as it is, so a switch changes only its own choice.
    std::optional<GraphicsMode> graphics;
    std::optional<bool> unicode;
};

constexpr EditSwitch kEditSwitches[] = {
    {"--kitty", GraphicsMode::Kitty, std::nullopt},
    {"--sixel", GraphicsMode::Sixel, std::nullopt},
    {"--braille", GraphicsMode::Braille, std::nullopt},
    {"--no-graphics", GraphicsMode::None, std::nullopt},
    {"--no-kitty", GraphicsMode::None, std::nullopt},
    {"--unicode", std::nullopt, true},
    {"--strict-ru51", std::nullopt, false},
};

const EditSwitch* find_switch(std::string_view argument) {
    // The whole word must match, so `--unicode=1` is not found here and ends as an unknown option.
    for (const EditSwitch& entry : kEditSwitches) {
        if (entry.flag == argument) return &entry;
    }
    return nullptr;
}

std::expected<Theme, std::string> theme_from_value(const std::string& value) {
    // Preset names are tried first: a theme file named like a preset is reached only by another
    // spelling, such as ./green.
    if (auto preset = theme_preset(value)) return *preset;
    return theme_from_file(value);
}

}  // namespace

std::expected<Theme, std::string> theme_from_preset(std::string_view name) {
    auto theme = theme_preset(name);
    if (!theme) return std::unexpected(theme.error().message());
    return *theme;
}

std::expected<EditOptions, std::string> read_edit_options(const ArgumentList& arguments) {
    EditOptions options;
    auto amber = theme_from_preset("amber");
    if (!amber) return std::unexpected(amber.error());
    options.theme = *amber;

    // The value of an option is the next argument, whatever it looks like.
    std::size_t i = 0;
    // Moves i onto the value, and the loop's own ++i then steps past it: with `--theme green
    // a.wp`, i goes from 0 to 1 here and to 2 in the loop. With no next word, or one that is not
    // UTF-8, i stays put and the result is null.
    auto take_value = [&]() -> const Argument* {
        if (i + 1 >= arguments.size() || !is_valid_utf8(arguments[i + 1])) return nullptr;
        return &arguments[++i];
    };

    for (; i < arguments.size(); ++i) {
        const Argument& argument = arguments[i];
        bool is_file = !is_valid_utf8(argument);
        if (is_file) {
            // Not UTF-8: a file name, never an option.
        } else if (argument == "--theme") {
            const Argument* value = take_value();
            if (!value) return std::unexpected("--theme needs a preset name or file");
            auto theme = theme_from_value(*value);
            if (!theme) return std::unexpected(theme.error());
            options.theme = *theme;
        } else if (argument == "--display") {
            const Argument* value = take_value();
            if (!value) return std::unexpected("--display needs " + display_preset_choices());
            auto theme = theme_from_preset(*value);
            if (!theme) return std::unexpected(theme.error());
            options.theme = *theme;
        } else if (argument == "--graphics") {
            const Argument* value = take_value();
            // A missing value and an unknown mode both end up as nullopt and share one message.
            auto mode = value ? graphics_mode_from_text(*value) : std::nullopt;
            if (!mode) {
                return std::unexpected("--graphics needs " +
                                       choice_sentence(kGraphicsModeNames, &GraphicsModeName::name));
            }
            options.graphics = *mode;
        } else if (argument == "--text-sizing") {
            const Argument* value = take_value();
            auto mode = value ? text_sizing_mode_from_text(*value) : std::nullopt;
            if (!mode) {
                return std::unexpected("--text-sizing needs " +
                                       choice_sentence(kTextSizingModeNames, &TextSizingModeName::name));
            }
            options.text_sizing = *mode;
        } else if (const EditSwitch* flag = find_switch(argument)) {
            if (flag->graphics) options.graphics = *flag->graphics;
            if (flag->unicode) options.unicode = *flag->unicode;
        } else if (!argument.empty() && argument[0] == '-') {
            return std::unexpected(fmt::format("unknown edit option {}", debug_quote(argument)));
        } else {
            is_file = true;
        }
        if (is_file) {
            // Only one file can be opened; a second one gives the usage line.
            if (options.file) return std::unexpected(edit_usage());
            options.file = argument;
        }
    }
    return options;
}

}  // namespace vt
