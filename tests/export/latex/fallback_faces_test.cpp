// The fallback faces a document's characters need, from the faces
// installed by scripts/install-deps (DejaVu, Noto CJK) and from faces in
// folders of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "export/latex/fallback_faces.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Tests how fallback faces are found, chosen and written into a LaTeX preamble. The environment
// gives the font folders, the folders give a file per family, the characters of a text pick
// families from those found, and the resulting chain becomes preamble source. Each stage is tested
// apart with inputs made by hand, so a failure points at one stage. Nothing is typeset here: the
// preamble is compared as text.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// copy_file creates no folders, so the parent is made first. It throws when the font is missing or
// the target exists, which fails the test.
void copy_font(const std::string& name, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(std::string(kDejaVu) + name, to);
}

TEST(SystemFontFolders, FollowTheDataFolders) {
    // Stands in for the process environment, so the results don't depend on the machine. The pairs
    // are captured by value because the lookup outlives the parameter; a name not listed reads as
    // unset.
    const auto lookup = [](std::vector<std::pair<const char*, std::string>> set) {
        return EnvLookup([set](const char* name) -> std::optional<std::string> {
            for (const auto& [key, value] : set) {
                if (std::string_view(key) == name) return value;
            }
            return std::nullopt;
        });
    };
    using Folders = std::vector<fs::path>;
    // Without HOME there are no per-user folders, and the system list takes its defaults.
    EXPECT_EQ(system_font_folders(lookup({})), (Folders{"/usr/local/share/fonts", "/usr/share/fonts"}));
    // Of the four entries in the list, the relative and the empty one are dropped. The user's data
    // folder comes first and ~/.fonts last.
    EXPECT_EQ(system_font_folders(lookup({{"HOME", "/h"}, {"XDG_DATA_DIRS", "/a:relative::/b/"}})),
              (Folders{"/h/.local/share/fonts", "/a/fonts", "/b/fonts", "/h/.fonts"}));
    // XDG_DATA_HOME replaces ~/.local/share but leaves ~/.fonts in place. The ".." is kept as
    // written, since paths compare by their elements.
    EXPECT_EQ(system_font_folders(lookup({{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/d/.."}})),
              (Folders{"/d/fonts", "/d/../fonts", "/h/.fonts"}));
}

TEST(InstalledFaces, AFaceIsTheRegularFileOfItsFamilyWhoseNameBeginsWithItsStem) {
    test::TempDir dir;
    const fs::path folder = dir.path();
    // The bold file's name begins with the serif stem too, so the stem alone can't settle the
    // match.
    copy_font("DejaVuSerif-Bold.ttf", folder / "DejaVuSerif-Bold.ttf");
    copy_font("DejaVuSerif.ttf", folder / "DejaVuSerif.ttf");
    // Two levels down, so the search has to descend into subfolders.
    copy_font("DejaVuSans.ttf", folder / "one/two/DejaVuSans.ttf");
    // Named like the serif face, holding the sans one.
    copy_font("DejaVuSans.ttf", folder / "impostor/DejaVuSerifBook.ttf");

    const std::vector<fs::path> folders{folder};
    const InstalledFaces installed(kFallbackFaces, folders);
    EXPECT_EQ(installed.file_of("DejaVu Serif"), folder / "DejaVuSerif.ttf");
    EXPECT_EQ(installed.file_of("DejaVu Sans"), folder / "one/two/DejaVuSans.ttf");
    EXPECT_EQ(installed.file_of("Noto Serif CJK JP"), std::nullopt);
    EXPECT_EQ(installed.file_of("Not A Listed Face"), std::nullopt);

    // With no real serif file beside it, the impostor would be returned if the name alone decided.
    const std::vector<fs::path> impostor{folder / "impostor"};
    EXPECT_EQ(InstalledFaces(kFallbackFaces, impostor).file_of("DejaVu Serif"), std::nullopt);

    // Only the faces found are tried: Greek from the sans face, kana from
    // none.
    const std::vector<fs::path> sans_only{folder / "one"};
    const InstalledFaces sans(kFallbackFaces, sans_only);
    const std::u32string greek = U"\u03b1", kana = U"\u3072";
    EXPECT_EQ(choose_faces(greek, {}, sans).fallbacks, std::vector<std::string_view>{"DejaVu Sans"});
    EXPECT_TRUE(choose_faces(kana, {}, sans).fallbacks.empty());
}

TEST(ChooseFaces, AFaceGoesInForCharactersTheFacesBeforeItLack) {
    const auto& installed = installed_fallback_faces();
    // The expected chains below hold only with all four faces present, so a missing one stops the
    // test here.
    for (const char* family : {"DejaVu Serif", "DejaVu Sans", "Noto Serif CJK JP", "Noto Sans CJK JP"}) {
        ASSERT_TRUE(installed.file_of(family)) << family << " is installed by scripts/install-deps";
    }
    // The bytes of a cartridge: here the built-in Plex Mono, which lacks
    // letters Latin Modern has.
    const ByteView plex = builtin_font_table()[6].bytes;
    using Families = std::vector<std::string_view>;
    struct Case {
        const char* what;
        std::u32string characters;
        std::vector<ByteView> text_faces;
        Families fallbacks;
    };
    // Chains follow the order of the faces, not of the characters: the star comes before the
    // bullet, yet the serif face is listed first. A text face that lacks a character is enough to
    // call for a fallback, even if Latin Modern has it, as with U+01E6. An empty view counts as a
    // face lacking everything, so even é needs one.
    const Case cases[] = {
        {"Latin text", U"abc\u00e9\u00fc\u00df\u2014\u2019", {}, {}},
        {"Greek", U"\u03b1\u03b2", {}, {"DejaVu Serif"}},
        {"a star the serif face lacks", U"\u2605", {}, {"DejaVu Sans"}},
        {"a bullet and a star", U"\u2605\u2219", {}, {"DejaVu Serif", "DejaVu Sans"}},
        {"kana", U"\u3072\u30ab", {}, {"Noto Serif CJK JP"}},
        {"Greek and kana, which the CJK face has too", U"\u3072\u03b1", {}, {"DejaVu Serif", "Noto Serif CJK JP"}},
        {"a character no face has", U"\u0F40", {}, {}},
        {"a letter the cartridge lacks", U"\u01e6", {plex}, {"DejaVu Serif"}},
        {"the same letter in Latin Modern alone", U"\u01e6", {}, {}},
        {"Latin text in an installed face named by the document", U"\u00e9", {ByteView{}}, {"DejaVu Serif"}},
    };
    for (const Case& c : cases) {
        const FaceChain chain = choose_faces(c.characters, c.text_faces);
        EXPECT_EQ(chain.fallbacks, c.fallbacks) << c.what;
        EXPECT_FALSE(chain.emoji_text) << c.what;
    }
    // Emoji mark the text as holding them, whatever sets them.
    const std::u32string cat = U"\U0001F408";
    // Only the flag is checked, because no emoji face is required above.
    EXPECT_TRUE(choose_faces(cat, {}).emoji_text);
}

TEST(ChooseFaces, ThePreambleNamesTheChainBehindTests) {
    EXPECT_EQ(latex_face_preamble(FaceChain{}),
              "\\defaultfontfeatures[\\rmfamily,\\sffamily]{Ligatures=TeXOff}\n"
              "\\setmainfont{Latin Modern Roman}[SmallCapsFont={Latin Modern Roman Caps}]\n");
    // With no emoji face, the command is still defined, as \relax, so text that uses it typesets.
    const std::string emoji = latex_face_preamble(FaceChain{{}, true, std::nullopt});
    EXPECT_TRUE(emoji.starts_with("\\let\\wpemoji\\relax\n")) << emoji;
    const std::string text = latex_face_preamble(FaceChain{{"DejaVu Serif"}, true, "Noto Color Emoji"});
    // The order matters: the fallback must be registered before the default features name it, and
    // those defaults reach only fonts set after them. Each face is tested where the source is
    // typeset; if present, the list grows to "DejaVu Serif:mode=node;", and otherwise stays empty.
    EXPECT_EQ(text,
              "\\def\\wpfallbacks{}\n"
              "\\def\\wpaddfallback#1{\\IfFontExistsTF{#1}{\\edef\\wpfallbacks{\\wpfallbacks\"#1:mode=node;\",}}{}}\n"
              "\\wpaddfallback{DejaVu Serif}\n"
              "\\directlua{luaotfload.add_fallback(\"wpfallback\",{\\wpfallbacks})}\n"
              "\\IfFontExistsTF{Noto Color Emoji}{\\newfontfamily\\wpemoji{Noto Color "
              "Emoji}[Renderer=HarfBuzz]}{\\let\\wpemoji\\relax}\n"
              "\\defaultfontfeatures{RawFeature={fallback=wpfallback}}\n"
              "\\defaultfontfeatures[\\rmfamily,\\sffamily]{Ligatures=TeXOff}\n"
              "\\setmainfont{Latin Modern Roman}[SmallCapsFont={Latin Modern Roman Caps}]\n"
              "\\setsansfont{Latin Modern Sans}\n"
              "\\setmonofont{Latin Modern Mono}\n");
}

}  // namespace
}  // namespace vt
