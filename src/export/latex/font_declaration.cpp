/*
 * Turns a family's faces into one \fontspec command in two passes: the face of the plainest style
 * becomes the main font, then the bold, italic and bold italic slots each get a real face or the
 * main one with synthetic features.
 */
#include "export/latex/font_declaration.hpp"

#include <fmt/format.h>

#include "media/fonts/font_export_name.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

// Orders regular 0, italic 1, bold 2, bold italic 3, so a family without a regular face still
// yields a main font.
int style_rank(const FontFace& face) { return (face.bold ? 2 : 0) + (face.italic ? 1 : 0); }

}  // namespace

std::optional<std::string> latex_font_declaration_of(const std::vector<SharedFontFace>& faces) {
    if (faces.empty()) return std::nullopt;
    const FontFace* base = faces.front().get();
    for (const SharedFontFace& face : faces) {
        // The strict comparison keeps the earlier face on a tie.
        if (style_rank(*face) < style_rank(*base)) base = face.get();
    }
    const std::string& base_name = font_export_name(*base);
    std::string options = "Path=./";
    struct Slot {
        std::string_view name;
        bool bold;
        bool italic;
        std::string_view features;
    };
    for (const Slot& slot : {Slot{"Bold", true, false, "FakeBold=1.5"}, Slot{"Italic", false, true, "FakeSlant=0.2"},
                             Slot{"BoldItalic", true, true, "FakeBold=1.5,FakeSlant=0.2"}}) {
        const FontFace* match = nullptr;
        for (const SharedFontFace& face : faces) {
            if (face->bold == slot.bold && face->italic == slot.italic) {
                match = face.get();
                break;
            }
        }
        if (match) {
            options += fmt::format(",{}Font={{{}}}", slot.name, font_export_name(*match));
        } else {
            // With a regular r and a bold b, the italic slot becomes
            // ItalicFont={r},ItalicFeatures={FakeSlant=0.2}.
            options += fmt::format(",{}Font={{{}}},{}Features={{{}}}", slot.name, base_name, slot.name, slot.features);
        }
    }
    return fmt::format("\\fontspec[{}]{{{}}}", options, base_name);
}

std::optional<std::string> latex_font_declaration(std::string_view family) {
    return latex_font_declaration_of(font_family_faces(family));
}

}  // namespace vt
