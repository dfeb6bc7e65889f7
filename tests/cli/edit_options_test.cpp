/*
 * Checks how the arguments behind "edit" become an EditOptions value or a single error text. Most
 * tests call read_edit_options in the test process through two helpers, one for argument lists
 * that must be accepted and one for lists that must be refused. The theme tests write files into a
 * temporary folder and pass their paths, sharing one valid theme text. The last test runs the
 * whole program, which adds the name prefix, the exit status and the order of steps up to the
 * terminal check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli/edit_options.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// A theme that parses although it has no "bold" line; a later test relies on that gap to check the
// colour filled in for it. Its canvas, #010203, has three different parts, so swapped channels
// would show.
const char* const kOwnTheme =
    "name = mine\n"
    "canvas = #010203\ntext = #ffffff\nstatus_background = #000000\nstatus_text = #ffffff\n"
    "menu_background = #000000\nmenu_text = #ffffff\nreveal_background = #000000\n"
    "reveal_text = #ffffff\nselection_background = #ffffff\nselection_text = #000000\n"
    "equation_background = #000000\nequation_text = #ffffff\nwarning = #ffff00\n";

// On a refusal it records the error text as the failure message and returns default options, so
// the caller's own checks can run without reading an empty result.
EditOptions read_ok(const ArgumentList& args) {
    auto options = read_edit_options(args);
    EXPECT_TRUE(options.has_value()) << (options ? "" : options.error());
    return options ? *options : EditOptions{};
}

std::string read_error(const ArgumentList& args) {
    auto options = read_edit_options(args);
    EXPECT_FALSE(options.has_value());
    // An unexpected success gives an empty string, which matches none of the expected messages, so
    // the caller's comparison fails as well.
    return options ? "" : options.error();
}

TEST(EditOptions, DefaultsAreAmberUntitledUnicodeAuto) {
    EditOptions options = read_ok({});
    EXPECT_EQ(options.theme.name, "amber");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside Rgb{...} would split the macro's arguments.
    EXPECT_EQ(options.theme.colors.at("canvas"), (Rgb{0x13, 0x09, 0x00}));
    EXPECT_FALSE(options.file.has_value());
    EXPECT_TRUE(options.unicode);
    EXPECT_EQ(options.text_sizing, TextSizingMode::Auto);
    EXPECT_EQ(options.graphics, GraphicsMode::Auto);
}

TEST(EditOptions, LastOptionForAFieldWins) {
    struct Case {
        ArgumentList args;
        GraphicsMode graphics;
        bool unicode;
        TextSizingMode sizing;
    };
    // The short forms and --graphics write the same field, so they override each other in either
    // direction: "--graphics braille --sixel" ends as Sixel. The pairs are also tried in reverse
    // order, which a fixed priority between options would fail. Each row states all three fields,
    // so an option that disturbs another field is noticed.
    const Case cases[] = {
        {{"--kitty", "--no-graphics"}, GraphicsMode::None, true, TextSizingMode::Auto},
        {{"--no-graphics", "--kitty"}, GraphicsMode::Kitty, true, TextSizingMode::Auto},
        {{"--no-kitty"}, GraphicsMode::None, true, TextSizingMode::Auto},
        {{"--sixel"}, GraphicsMode::Sixel, true, TextSizingMode::Auto},
        {{"--braille", "--graphics", "auto"}, GraphicsMode::Auto, true, TextSizingMode::Auto},
        {{"--graphics", "none"}, GraphicsMode::None, true, TextSizingMode::Auto},
        {{"--graphics", "braille", "--sixel"}, GraphicsMode::Sixel, true, TextSizingMode::Auto},
        {{"--unicode", "--strict-ru51"}, GraphicsMode::Auto, false, TextSizingMode::Auto},
        {{"--strict-ru51", "--unicode"}, GraphicsMode::Auto, true, TextSizingMode::Auto},
        {{"--text-sizing", "on"}, GraphicsMode::Auto, true, TextSizingMode::On},
        {{"--text-sizing", "off", "--text-sizing", "auto"}, GraphicsMode::Auto, true, TextSizingMode::Auto},
    };
    // args[0] labels a failure, so a row with an empty argument list must not be added.
    for (const auto& c : cases) {
        EditOptions options = read_ok(c.args);
        EXPECT_EQ(options.graphics, c.graphics) << c.args[0];
        EXPECT_EQ(options.unicode, c.unicode) << c.args[0];
        EXPECT_EQ(options.text_sizing, c.sizing) << c.args[0];
        EXPECT_FALSE(options.file.has_value());
    }
}

TEST(EditOptions, FileArgumentInAnyPositionKeepsItsBytes) {
    EXPECT_EQ(read_ok({"letter.wp", "--kitty"}).file, "letter.wp");
    EditOptions after = read_ok({"--kitty", "letter.wp"});
    EXPECT_EQ(after.file, "letter.wp");
    EXPECT_EQ(after.graphics, GraphicsMode::Kitty);
    // An empty argument is a file name of length zero. It differs from giving no file, where the
    // field has no value.
    EXPECT_EQ(read_ok({""}).file, "");
    // Not UTF-8: a file name even when it starts with a dash.
    EXPECT_EQ(read_ok({"-\xff"}).file, "-\xff");
    EXPECT_EQ(read_ok({"caf\xe9.wp"}).file, "caf\xe9.wp");
}

TEST(EditOptions, RefusalsNameTheirOption) {
    // An unknown option is quoted with control characters escaped, so a tab appears as a backslash
    // and "t". A second file name leads to the usage line, even when it is not UTF-8. A value that
    // is missing or not UTF-8 gets the "needs" message, while a readable but wrong display name is
    // quoted back. Names are matched with case, so "Kitty" and "Amber" are refused.
    const std::pair<ArgumentList, std::string> cases[] = {
        {{"-"}, "unknown edit option \"-\""},
        {{"--help"}, "unknown edit option \"--help\""},
        {{"--KITTY"}, "unknown edit option \"--KITTY\""},
        {{"a", "--bogus\t"}, "unknown edit option \"--bogus\\t\""},
        {{"a.wp", "b.wp"},
         "usage: velloc-tessaron edit [FILE] [--theme THEME] [--graphics auto|kitty|sixel|braille|none]"},
        {{"a.wp", "\xff"},
         "usage: velloc-tessaron edit [FILE] [--theme THEME] [--graphics auto|kitty|sixel|braille|none]"},
        {{"--graphics", "Kitty"}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--graphics", "\xff"}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--graphics"}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--text-sizing", "yes"}, "--text-sizing needs auto, on, or off"},
        {{"--kitty", "--text-sizing"}, "--text-sizing needs auto, on, or off"},
        {{"--theme"}, "--theme needs a preset name or file"},
        {{"--theme", "\xff"}, "--theme needs a preset name or file"},
        {{"--display"}, "--display needs amber, green, white, classic-blue, or epaper"},
        {{"--display", "\xfe"}, "--display needs amber, green, white, classic-blue, or epaper"},
        {{"--display", "purple"}, "unknown display \"purple\"; choose amber, green, white, classic-blue, or epaper"},
        {{"--display", "Amber"}, "unknown display \"Amber\"; choose amber, green, white, classic-blue, or epaper"},
        // The first failure ends the walk.
        {{"-x", "--graphics"}, "unknown edit option \"-x\""},
    };
    for (const auto& [args, text] : cases) EXPECT_EQ(read_error(args), text) << args[0];
}

TEST(EditOptions, OptionValueIsTheNextArgumentWhateverItLooksLike) {
    // "--graphics" as the value of --display is no preset, not an option.
    EXPECT_EQ(read_error({"--display", "--graphics", "kitty"}),
              "unknown display \"--graphics\"; choose amber, green, white, classic-blue, or epaper");
    // After a value the walk goes on with the next argument.
    EditOptions options = read_ok({"--display", "green", "--text-sizing", "off"});
    // Both options must take effect, which shows that the walk skips exactly one argument as the
    // value: "green" is not taken for a file name and --text-sizing is still seen.
    EXPECT_EQ(options.theme.name, "green");
    EXPECT_EQ(options.text_sizing, TextSizingMode::Off);
}

TEST(EditOptions, DisplayAcceptsPresetAliases) {
    // The theme carries the name of the preset and not the word typed, so "blue" yields
    // "classic-blue". Plasma and hercules are accepted although the refusal messages do not list
    // them.
    const std::pair<std::string, std::string> cases[] = {
        {"plasma", "plasma"}, {"hercules", "hercules"}, {"blue", "classic-blue"},
        {"white", "white"},   {"epaper", "epaper"},     {"classic-blue", "classic-blue"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(read_ok({"--display", value}).theme.name, name);
}

TEST(EditOptions, ThemePrefersPresetThenReadsFile) {
    test::TempDir dir;
    std::string own = kOwnTheme;
    // A file named like a preset is not looked at when the preset is named.
    test::write_file(dir.file("green"), Bytes(own.begin(), own.end()));
    // The same file is reached only by its full path. The bare word "green" names the preset, so
    // the two reads below give different themes.
    std::string green_path = dir.file("green");

    auto preset = read_ok({"--theme", "green"});
    EXPECT_EQ(preset.theme.name, "green");
    auto file = read_ok({"--theme", green_path});
    EXPECT_EQ(file.theme.name, "mine");
    EXPECT_EQ(file.theme.colors.at("canvas"), (Rgb{1, 2, 3}));
    // The file has no line for bold, yet the finished theme has the entry, here white.
    EXPECT_EQ(file.theme.colors.at("bold"), (Rgb{0xff, 0xff, 0xff}));

    std::string missing = dir.file("none.theme");
    EXPECT_EQ(read_error({"--theme", missing}), missing + ": No such file or directory (os error 2)");
    EXPECT_EQ(read_error({"--theme", dir.path()}), dir.path() + ": Is a directory (os error 21)");

    // The byte ff cannot occur in UTF-8, so the file is refused while it is read, with its path in
    // front, before any theme syntax is considered.
    std::string bad_utf8 = "name = x\xff\n";
    test::write_file(dir.file("latin1"), Bytes(bad_utf8.begin(), bad_utf8.end()));
    EXPECT_EQ(read_error({"--theme", dir.file("latin1")}), dir.file("latin1") + ": stream did not contain valid UTF-8");

    // A theme that does not parse: the theme error alone, without the name.
    std::string broken = "# colours\n\ncanvas\n";
    test::write_file(dir.file("broken"), Bytes(broken.begin(), broken.end()));
    EXPECT_EQ(read_error({"--theme", dir.file("broken")}), "invalid theme syntax on line 3");
}

TEST(EditOptions, ThemeFromAnythingButARegularFileIsRefused) {
    // This device never reaches an end, so the kind of file has to be settled before its content
    // is read.
    EXPECT_EQ(read_error({"--theme", "/dev/zero"}), "/dev/zero: not a regular file");
    test::TempDir dir;
    // Nothing writes to this pipe. A plain blocking open for reading would wait forever, so the
    // test also shows that the refusal comes without waiting.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_EQ(read_error({"--theme", dir.file("fifo")}), dir.file("fifo") + ": not a regular file");
    test::write_file(dir.file("huge"), Bytes((1u << 20) + 1, 'x'));
    EXPECT_EQ(read_error({"--theme", dir.file("huge")}), dir.file("huge") + ": theme file exceeds the 1 MiB limit");
}

TEST(EditOptions, ThemeFileIsReadUpToOneMebibyte) {
    // A valid theme padded with a comment line to exactly the bound is read;
    // one byte more is refused before it is parsed.
    test::TempDir dir;
    std::string theme = kOwnTheme;
    // The 2 subtracted stands for the "#" and the closing line feed, so theme, marker, padding and
    // line feed add up to exactly 1048576 bytes.
    std::string at_limit = theme + "#" + std::string((1u << 20) - theme.size() - 2, 'x') + "\n";
    ASSERT_EQ(at_limit.size(), 1u << 20);
    test::write_file(dir.file("limit"), Bytes(at_limit.begin(), at_limit.end()));
    EXPECT_EQ(read_ok({"--theme", dir.file("limit")}).theme.name, "mine");
    // The added byte is just an empty line, which the syntax allows. Only the size can be the
    // reason for the refusal.
    std::string over = at_limit + "\n";
    test::write_file(dir.file("over"), Bytes(over.begin(), over.end()));
    EXPECT_EQ(read_error({"--theme", dir.file("over")}), dir.file("over") + ": theme file exceeds the 1 MiB limit");
}

TEST(EditOptions, DisplayNeverReadsAFile) {
    test::TempDir dir;
    std::string theme = kOwnTheme;
    test::write_file(dir.file("mine"), Bytes(theme.begin(), theme.end()));
    // The file holds a theme that --theme would accept, so the refusal shows that --display looks
    // up preset names only and treats a path as an unknown name.
    EXPECT_EQ(read_error({"--display", dir.file("mine")}),
              "unknown display \"" + dir.file("mine") + "\"; choose amber, green, white, classic-blue, or epaper");
}

// Through the program: every option failure is one line on standard error
// with status 1, and nothing reaches standard output (the terminal is not
// touched). With a valid set of options the editor starts and stops at once:
// standard input (the null device) is no terminal, and the line says so.
TEST(EditCommandLine, OptionFailuresWriteOnlyTheirLine) {
    test::TempDir dir;
    const std::string broken = "# colours\n\ncanvas\n";
    // The broken theme acts as a tripwire under two names. "--theme green" must not report its
    // syntax error, because the preset is taken first, while "--theme --kitty" must report it,
    // because the value is read as a file and not as an option.
    test::write_file(dir.file("green"), Bytes(broken.begin(), broken.end()));
    test::write_file(dir.file("--kitty"), Bytes(broken.begin(), broken.end()));
    const std::string latin1 = "name = caf\xe9\n";
    test::write_file(dir.file("latin1"), Bytes(latin1.begin(), latin1.end()));
    const std::string usage =
        "usage: velloc-tessaron edit [FILE] [--theme THEME] [--graphics auto|kitty|sixel|braille|none]";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--theme"}, "--theme needs a preset name or file"},
        {{"--kitty", "--theme", "\xff"}, "--theme needs a preset name or file"},
        {{"--display"}, "--display needs amber, green, white, classic-blue, or epaper"},
        {{"--display", "\xc3"}, "--display needs amber, green, white, classic-blue, or epaper"},
        {{"--display", "purple"}, "unknown display \"purple\"; choose amber, green, white, classic-blue, or epaper"},
        {{"--display", "green", "--display", "Green"},
         "unknown display \"Green\"; choose amber, green, white, classic-blue, or epaper"},
        {{"--graphics", "Kitty"}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--graphics", ""}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--graphics", "--kitty"}, "--graphics needs auto, kitty, sixel, braille, or none"},
        {{"--text-sizing"}, "--text-sizing needs auto, on, or off"},
        {{"--text-sizing", "ON"}, "--text-sizing needs auto, on, or off"},
        // A preset name is taken before a file of that name; a path reads it.
        {{"--theme", "./green"}, "invalid theme syntax on line 3"},
        {{"--theme", "--kitty"}, "invalid theme syntax on line 3"},
        {{"--theme", "amber "}, "amber : No such file or directory (os error 2)"},
        {{"--theme", "latin1"}, "latin1: stream did not contain valid UTF-8"},
        {{"--theme", "."}, ".: Is a directory (os error 21)"},
        {{"-"}, "unknown edit option \"-\""},
        {{"--help"}, "unknown edit option \"--help\""},
        {{"letter.wp", "--no-kitty", "--graphic"}, "unknown edit option \"--graphic\""},
        {{"-\x1b[2J"}, "unknown edit option \"-\\u{1b}[2J\""},
        {{"a.wp", ""}, usage},
        {{"", "\xff"}, usage},
        {{"--kitty", "a.wp", "--sixel", "b.wp"}, usage},
        {{"--theme", "green", "--display", "white", "--unicode", "a.wp"}, "standard input is not a terminal"},
    };
    // All rows share one folder, as a refused run is not expected to leave anything behind that a
    // later row could trip over.
    for (const auto& [options, text] : cases) {
        std::vector<std::string> args = {"edit"};
        args.insert(args.end(), options.begin(), options.end());
        auto r = test::run_program(args, {}, dir.path());
        EXPECT_EQ(r.exit_status, 1) << options[0];
        EXPECT_EQ(r.out, "") << options[0];
        EXPECT_EQ(r.err, "velloc-tessaron: " + text + "\n") << options[0];
    }
}

}  // namespace
}  // namespace vt
