// The faces of a PDF export. Text is set in Latin Modern (Roman, and Sans
// and Mono where the text asks for them); a character it lacks is set in
// the first face of a fallback list that has it. The list holds only the
// installed faces that the document's characters need, tried in the order
// below (serif symbols and Latin extensions, then sans, then CJK): a face
// goes in when it has a character of the document that Latin Modern, the
// document's own font cartridges and the faces before it lack. So a Latin
// document loads no fallback face at all, and one with kana a single CJK
// face. Each face is named behind a test that lualatex finds it, so the
// source still typesets on a machine without it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "export/latex/installed_faces.hpp"

namespace vt {

// The fallback faces in the order they are tried.
inline constexpr std::array<InstalledFaceName, 6> kFallbackFaces{{
    {"DejaVu Serif", "dejavuserif"},
    {"DejaVu Sans", "dejavusans"},
    {"Noto Serif CJK JP", "notoserifcjk"},
    {"Noto Sans CJK JP", "notosanscjk"},
    {"Arial Unicode MS", "arialuni"},
    {"Noto Sans Symbols2", "notosanssymbols2"},
}};

// The colour emoji faces, the first installed one taken.
inline constexpr std::array<InstalledFaceName, 2> kEmojiFaces{{
    {"Noto Color Emoji", "notocoloremoji"},
    {"Apple Color Emoji", "applecoloremoji"},
}};

// Characters set in the colour emoji face ("\wpemoji") when one is
// installed.
constexpr bool is_emoji_scalar(char32_t c) { return c >= 0x1F000 && c <= 0x1FAFF; }

// The faces a text needs.
struct FaceChain {
    // The fallback faces, in the order they are tried.
    std::vector<std::string_view> fallbacks;
    // The text holds emoji: "\wpemoji" is defined, as `emoji_face` when one
    // is installed, else as the text's own faces.
    bool emoji_text = false;
    std::optional<std::string_view> emoji_face;
    friend bool operator==(const FaceChain&, const FaceChain&) = default;
};

// The installed faces of both lists, found in the system's font folders
// once per process.
const InstalledFaces& installed_fallback_faces();

// The faces for a text's characters (any order, repeats allowed; those
// below U+0080 are Latin Modern's) set in Latin Modern and in the faces of
// the given font files (the document's cartridges). A face given by bytes
// that cannot be read (an installed face named by the document, empty) may
// lack any character.
FaceChain choose_faces(std::span<const char32_t> characters, std::span<const ByteView> text_faces,
                       const InstalledFaces& installed);
FaceChain choose_faces(std::span<const char32_t> characters, std::span<const ByteView> text_faces);

// The characters of a text (any order, repeats allowed) that neither Latin
// Modern, the given font files nor an installed face of both lists has,
// each once, ascending: they print as blank space. Emoji count as printed
// when a colour emoji face is installed.
std::vector<char32_t> characters_no_face_has(std::span<const char32_t> characters,
                                             std::span<const ByteView> text_faces);

// Every installed face of both lists, as filling the font cache loads them.
FaceChain every_installed_face(const InstalledFaces& installed);

// The preamble lines that choose the faces: the fallback list, the colour
// emoji face and the main face, then, with a fallback list, the sans and
// mono families, which carry it too (as does every font loaded after these
// lines, the fonts that font codes ask for included). Without a fallback
// list nothing but the main face is named, and the sans family where the
// text is set in it (`sans_text`): every face named prints text as typed.
std::string latex_face_preamble(const FaceChain& chain, bool sans_text = false);

}  // namespace vt
