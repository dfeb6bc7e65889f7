// The byte values and function codes of WP 6.0 document areas that the
// reader turns into elements and the writer produces, so that the two stay
// symmetric.
#pragma once

#include <array>
#include <cstdint>

namespace vt::wp6 {

// `Element::origin` of the elements a WP 6.0 document area gives.
inline constexpr std::uint8_t kElementOrigin = 1;

// One-byte items.
inline constexpr std::uint8_t kSpace = 0x80;       // a space (0x20 is "ß", see wp6_charset.hpp)
inline constexpr std::uint8_t kHardSpace = 0x81;   // no-break space
inline constexpr std::uint8_t kSoftHyphen = 0x82;  // 0x83 reads as one too
inline constexpr std::uint8_t kSoftHyphenOther = 0x83;
inline constexpr std::uint8_t kHardHyphen = 0x84;
inline constexpr std::uint8_t kHardReturnOther = 0x87;  // read as a hard return
inline constexpr std::uint8_t kHardPage = 0xC7;
inline constexpr std::uint8_t kHardReturn = 0xCC;
inline constexpr std::uint8_t kSoftPage = 0xCD;
inline constexpr std::uint8_t kSoftReturn = 0xCF;

// Fixed-length functions.
inline constexpr std::uint8_t kExtendedCharacter = 0xF0;  // F0 number set F0
inline constexpr std::uint8_t kUndoHistory = 0xF1;
inline constexpr std::uint8_t kAttributeOn = 0xF2;   // F2 a F2
inline constexpr std::uint8_t kAttributeOff = 0xF3;  // F3 a F3
// F2/F3 numbers from here on are not attributes.
inline constexpr std::uint8_t kFirstNonAttribute = 64;

// Variable-length functions: code and subgroup.
inline constexpr std::uint8_t kMarginTopBottom = 0xD1;  // subgroup 0 top, 1 bottom; u16
inline constexpr std::uint8_t kMarginLeftRight = 0xD2;  // subgroup 0 left, 1 right; u16
inline constexpr std::uint8_t kLineFormat = 0xD3;
inline constexpr std::uint8_t kLineHeightGroup = 0x00;     // u16
inline constexpr std::uint8_t kLineSpacingGroup = 0x01;    // u32, 16.16 fixed point
inline constexpr std::uint8_t kJustificationGroup = 0x05;  // one byte below 4
inline constexpr std::uint8_t kFontChange = 0xD4;
inline constexpr std::uint8_t kFontSizeLastGroup = 0x1A;   // the size is the last of four words
inline constexpr std::uint8_t kFontSizeFirstGroup = 0x1B;  // the size is the first word
inline constexpr std::uint8_t kCommentGroup = 0x1D;        // a comment, naming the packet of its text
inline constexpr std::uint8_t kPrologue = 0xDD;            // subgroups 0x0A and 0x0B
inline constexpr std::uint8_t kPrologueOpenGroup = 0x0A;
// Headers and footers: subgroups 0 and 1 header A and B, 2 and 3 footer A
// and B, each naming the packet of its text.
inline constexpr std::uint8_t kHeaderFooterGroup = 0xD6;
// Notes: subgroup 0 a footnote, 2 an endnote, each naming the packet of its
// text; 1 and 3 end the note's number in the text.
inline constexpr std::uint8_t kNoteGroup = 0xD7;
inline constexpr std::uint8_t kFootnoteGroup = 0x00;
inline constexpr std::uint8_t kEndnoteGroup = 0x02;
inline constexpr std::uint8_t kGraphicsBox = 0xDF;  // subgroup 0
inline constexpr std::uint8_t kTab = 0xE0;
inline constexpr std::uint8_t kTabGroup = 0x11;  // the one this program writes

// The subgroups of the tab function that move to a tab stop, as other
// readers of WP 6.x files read them (WordPerfect writes its tabs as 0x11,
// 0x30 or 0x40, among others, with the stop's position as data); the rest
// move nowhere.
constexpr bool is_tab_subgroup(std::uint8_t subgroup) {
    const auto in = [subgroup](std::uint8_t first, std::uint8_t last) { return subgroup >= first && subgroup <= last; };
    return in(0x08, 0x17) || in(0x20, 0x27) || in(0x30, 0x57) || in(0x80, 0x87) || in(0x90, 0x97) || in(0xD0, 0xD7);
}

inline constexpr std::uint8_t kExtension = 0xE1;
inline constexpr std::uint8_t kExtensionGroup = 0x0B;

// The extension function's data: this signature, a kind byte, then its
// payload.
inline constexpr std::array<std::uint8_t, 7> kExtensionSignature = {0xFF, 0xFF, 'V', 'T', 'U', '6', 0x01};
inline constexpr std::uint8_t kExtensionCharacter = 1;      // UTF-8 of one scalar follows
inline constexpr std::uint8_t kExtensionOriginalImage = 3;  // one PID names an original-image packet
// The WP 5.1 code stream of one element WP 6.0 has no form for, kept by a
// recovery snapshot (no PIDs).
inline constexpr std::uint8_t kExtensionKeptElement = 4;

// The document prologue written at the start of every document area this
// program creates: a function naming the style packet (PID 3 of the default
// table) and the one that closes it.
inline constexpr std::array<std::uint8_t, 27> kPrologueBytes = {
    0xDD, 0x0A, 0x10, 0x00, 0x83, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x21, 0x10,
    0x00, 0xDD, 0xDD, 0x0B, 0x0B, 0x00, 0x03, 0x00, 0x00, 0x04, 0x0B, 0x00, 0xDD,
};
// Its second function, matched byte for byte.
inline constexpr std::array<std::uint8_t, 11> kPrologueClose = {0xDD, 0x0B, 0x0B, 0x00, 0x03, 0x00,
                                                                0x00, 0x04, 0x0B, 0x00, 0xDD};

// Prefix packet types.
inline constexpr std::uint8_t kInitialFontPacket = 0x25;
inline constexpr std::uint8_t kOriginalImagePacket = 0x2A;
inline constexpr std::uint8_t kStylePacket = 0x30;
inline constexpr std::uint8_t kGraphicsReferencePacket = 0x40;
inline constexpr std::uint8_t kBoxStylePacket = 0x41;
inline constexpr std::uint8_t kFontDescriptorPacket = 0x55;
inline constexpr std::uint8_t kImageDataPacket = 0x6F;

// The original-image packet begins with these five bytes ("VT6O", version 1).
inline constexpr std::array<std::uint8_t, 5> kOriginalImageMagic = {'V', 'T', '6', 'O', 0x01};

}  // namespace vt::wp6
