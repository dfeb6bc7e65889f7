#include "export/latex/fallback_faces.hpp"

namespace vt {

namespace {

std::string build_face_preamble() {
    // The list holds, as luaotfload's fallback feature wants it, a Lua
    // string per face that \IfFontExistsTF finds.
    std::string out =
        "\\def\\wpfallbacks{}\n"
        "\\def\\wpaddfallback#1{\\IfFontExistsTF{#1}{\\edef\\wpfallbacks{\\wpfallbacks\"#1:mode=node;\",}}{}}\n";
    for (std::string_view face : kFallbackFaces) {
        out += "\\wpaddfallback{";
        out += face;
        out += "}\n";
    }
    // The emoji face is chosen before the fallback list becomes a default
    // feature: a colour face is shaped by HarfBuzz and keeps its own glyphs.
    out +=
        "\\directlua{luaotfload.add_fallback(\"wpfallback\",{\\wpfallbacks})}\n"
        "\\IfFontExistsTF{Noto Color Emoji}{\\newfontfamily\\wpemoji{Noto Color Emoji}[Renderer=HarfBuzz]}"
        "{\\IfFontExistsTF{Apple Color Emoji}{\\newfontfamily\\wpemoji{Apple Color Emoji}[Renderer=HarfBuzz]}"
        "{\\let\\wpemoji\\relax}}\n"
        "\\defaultfontfeatures{RawFeature={fallback=wpfallback}}\n"
        "\\setmainfont{Latin Modern Roman}[SmallCapsFont={Latin Modern Roman Caps}]\n";
    return out;
}

}  // namespace

const std::string& latex_face_preamble() {
    static const std::string preamble = build_face_preamble();
    return preamble;
}

}  // namespace vt
