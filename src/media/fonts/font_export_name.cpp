/*
 * Derives the export name from the font bytes alone, so faces with equal bytes share a name
 * whatever their family or label.
 */
#include "media/fonts/font_export_name.hpp"

#include "media/graphic/originals/fingerprint.hpp"

namespace vt {

const std::string& font_export_name(const FontFace& face) {
    return face.export_name->get([&] {
        const ByteView bytes = face.bytes ? ByteView(*face.bytes) : ByteView();
        // The size test comes first so that short or absent bytes are not indexed; they get
        // ".ttf".
        const bool cff = bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'T' && bytes[2] == 'T' && bytes[3] == 'O';
        return "vt-font-" + fingerprint_hex(fingerprint_128(bytes)) + (cff ? ".otf" : ".ttf");
    });
}

}  // namespace vt
