#include "export/latex/fallback_faces.hpp"

#include <algorithm>

#include "media/fonts/builtin_fonts.hpp"

namespace vt {

namespace {

// The table position of Latin Modern Roman's regular face. Its sans
// companion has the same characters; the bold and italic faces do too.
constexpr std::size_t kMainFacePosition = 2;

std::vector<InstalledFaceName> every_face_name() {
    std::vector<InstalledFaceName> names(kFallbackFaces.begin(), kFallbackFaces.end());
    names.insert(names.end(), kEmojiFaces.begin(), kEmojiFaces.end());
    return names;
}

std::optional<std::string_view> installed_emoji_face(const InstalledFaces& installed) {
    for (const InstalledFaceName& face : kEmojiFaces) {
        if (installed.file_of(face.family)) return face.family;
    }
    return std::nullopt;
}

}  // namespace

const InstalledFaces& installed_fallback_faces() {
    static const InstalledFaces faces(every_face_name(), system_font_folders(process_environment()));
    return faces;
}

namespace {

// The characters from U+0080 on, once each, that some of the text's own
// faces lack: a character any of them lacks may stand in its text.
std::vector<char32_t> uncovered_characters(std::span<const char32_t> characters, std::span<const ByteView> text_faces) {
    std::vector<char32_t> wanted;
    for (const char32_t c : characters) {
        if (c >= 0x80) wanted.push_back(c);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty()) return wanted;

    std::vector<FontCoverage> own;
    if (auto main = FontCoverage::of_bytes(builtin_font_table()[kMainFacePosition].bytes)) {
        own.push_back(std::move(*main));
    }
    for (const ByteView bytes : text_faces) {
        auto face = FontCoverage::of_bytes(bytes);
        // A face whose characters are not known here may lack any of them.
        if (!face) return wanted;
        own.push_back(std::move(*face));
    }
    std::erase_if(wanted, [&](char32_t c) {
        return std::all_of(own.begin(), own.end(), [c](const FontCoverage& face) { return face.has(c); });
    });
    return wanted;
}

// The installed faces that give the wanted characters (none of the text's
// own faces has an emoji).
FaceChain chain_for(std::vector<char32_t> wanted, const InstalledFaces& installed) {
    FaceChain chain;
    chain.emoji_text = std::any_of(wanted.begin(), wanted.end(), is_emoji_scalar);
    if (chain.emoji_text) chain.emoji_face = installed_emoji_face(installed);
    if (chain.emoji_face) std::erase_if(wanted, is_emoji_scalar);

    for (const InstalledFaceName& name : kFallbackFaces) {
        if (wanted.empty()) break;
        const auto face = installed.open(name.family);
        if (!face) continue;
        const std::size_t before = wanted.size();
        std::erase_if(wanted, [&](char32_t c) { return face->has(c); });
        if (wanted.size() != before) chain.fallbacks.push_back(name.family);
    }
    return chain;
}

}  // namespace

FaceChain choose_faces(std::span<const char32_t> characters, std::span<const ByteView> text_faces,
                       const InstalledFaces& installed) {
    return chain_for(uncovered_characters(characters, text_faces), installed);
}

FaceChain choose_faces(std::span<const char32_t> characters, std::span<const ByteView> text_faces) {
    // The system's font folders are searched only for characters the text's
    // own faces lack.
    std::vector<char32_t> wanted = uncovered_characters(characters, text_faces);
    if (wanted.empty()) return {};
    return chain_for(std::move(wanted), installed_fallback_faces());
}

std::vector<char32_t> characters_no_face_has(std::span<const char32_t> characters,
                                             std::span<const ByteView> text_faces) {
    std::vector<char32_t> wanted = uncovered_characters(characters, text_faces);
    if (wanted.empty()) return wanted;
    const InstalledFaces& installed = installed_fallback_faces();
    if (installed_emoji_face(installed)) std::erase_if(wanted, is_emoji_scalar);
    for (const InstalledFaceName& name : kFallbackFaces) {
        if (wanted.empty()) break;
        if (const auto face = installed.open(name.family)) {
            std::erase_if(wanted, [&](char32_t c) { return face->has(c); });
        }
    }
    return wanted;
}

FaceChain every_installed_face(const InstalledFaces& installed) {
    FaceChain chain;
    for (const InstalledFaceName& name : kFallbackFaces) {
        if (installed.file_of(name.family)) chain.fallbacks.push_back(name.family);
    }
    chain.emoji_text = true;
    chain.emoji_face = installed_emoji_face(installed);
    return chain;
}

std::string latex_face_preamble(const FaceChain& chain, bool sans_text) {
    std::string out;
    if (!chain.fallbacks.empty()) {
        // The list holds, as luaotfload's fallback feature wants it, a Lua
        // string per face that \IfFontExistsTF finds.
        out +=
            "\\def\\wpfallbacks{}\n"
            "\\def\\wpaddfallback#1{\\IfFontExistsTF{#1}{\\edef\\wpfallbacks{\\wpfallbacks\"#1:mode=node;\",}}{}}\n";
        for (std::string_view face : chain.fallbacks) {
            out += "\\wpaddfallback{";
            out += face;
            out += "}\n";
        }
        out += "\\directlua{luaotfload.add_fallback(\"wpfallback\",{\\wpfallbacks})}\n";
    }
    // The emoji face is chosen before the fallback list becomes a default
    // feature: a colour face is shaped by HarfBuzz and keeps its own glyphs.
    if (chain.emoji_face) {
        out += "\\IfFontExistsTF{";
        out += *chain.emoji_face;
        out += "}{\\newfontfamily\\wpemoji{";
        out += *chain.emoji_face;
        out += "}[Renderer=HarfBuzz]}{\\let\\wpemoji\\relax}\n";
    } else if (chain.emoji_text) {
        out += "\\let\\wpemoji\\relax\n";
    }
    if (!chain.fallbacks.empty()) out += "\\defaultfontfeatures{RawFeature={fallback=wpfallback}}\n";
    // Text prints as typed: TeX's ligatures would make dashes of "--" and
    // "---" and curly quotes of "`" and "'".
    out += "\\defaultfontfeatures[\\rmfamily,\\sffamily]{Ligatures=TeXOff}\n";
    out += "\\setmainfont{Latin Modern Roman}[SmallCapsFont={Latin Modern Roman Caps}]\n";
    // The sans family is named where text is set in it, so that it takes
    // the features above: its own default has TeX's ligatures on.
    if (!chain.fallbacks.empty() || sans_text) out += "\\setsansfont{Latin Modern Sans}\n";
    if (!chain.fallbacks.empty()) out += "\\setmonofont{Latin Modern Mono}\n";
    return out;
}

}  // namespace vt
