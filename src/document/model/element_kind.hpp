// What a document element is, with its payload. The variant's index is the
// element kind number (0 Subdocument .. 11 Code) that the encoder and the
// labels use. A Subdocument payload owns a nested document, so values of
// this type are made and dropped only where "document/document.hpp" has
// completed that type; the constructors below live there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.hpp"
#include "base/enum_table.hpp"
#include "base/variant_index.hpp"
#include "document/formatting/format_code.hpp"
#include "document/model/boxed.hpp"
#include "document/model/shared_box.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

struct Subdocument;

// The four breaks, each with its WP byte and its Reveal Codes label.
enum class BreakKind : std::uint8_t { HardReturn = 0, SoftReturn = 1, HardPage = 2, SoftPage = 3 };

struct BreakKindInfo {
    BreakKind kind;
    std::uint8_t byte;
    std::string_view label;
};

inline constexpr std::array<BreakKindInfo, 4> kBreakKinds{{
    {BreakKind::HardReturn, 0x0A, "HRt"},
    {BreakKind::SoftReturn, 0x0D, "SRt"},
    {BreakKind::HardPage, 0x0C, "HPg"},
    {BreakKind::SoftPage, 0x0B, "SPg"},
}};
static_assert(rows_in_enum_order(kBreakKinds, &BreakKindInfo::kind));

constexpr std::uint8_t break_byte(BreakKind kind) { return kBreakKinds[static_cast<std::size_t>(kind)].byte; }
constexpr std::string_view break_label(BreakKind kind) { return kBreakKinds[static_cast<std::size_t>(kind)].label; }
// The break a WP byte stands for; none for any other byte.
constexpr std::optional<BreakKind> break_kind_of_byte(std::uint8_t byte) {
    for (const BreakKindInfo& info : kBreakKinds) {
        if (info.byte == byte) return info.kind;
    }
    return std::nullopt;
}

namespace element_kind {

// A header, footer or note owning its own nested document.
struct Subdocument {
    Boxed<vt::Subdocument> subdocument;
    friend bool operator==(const Subdocument&, const Subdocument&) = default;
};
struct Char {
    char32_t scalar = 0;
    friend bool operator==(const Char&, const Char&) = default;
};
struct Break {
    BreakKind kind = BreakKind::HardReturn;
    friend bool operator==(const Break&, const Break&) = default;
};
struct HardSpace {
    friend bool operator==(const HardSpace&, const HardSpace&) = default;
};
struct HardHyphen {
    friend bool operator==(const HardHyphen&, const HardHyphen&) = default;
};
struct SoftHyphen {
    friend bool operator==(const SoftHyphen&, const SoftHyphen&) = default;
};
// An attribute switched on (C3) or off (C4); `attribute` is the TextAttribute
// number (16 for a WP number above 15), `wp_attribute` the stored byte.
struct Attribute {
    bool on = false;
    std::uint8_t attribute = 0;
    std::uint8_t wp_attribute = 0;
    friend bool operator==(const Attribute&, const Attribute&) = default;
};
// An equation, kept as its source alone: the preview (the tree to show and
// the problems found reading the source, `equation_from_source`) is built
// where the equation is drawn or exported, and not kept, as a tree takes
// many times the bytes of its source. Copies share the source (equal
// equations read from one file share one), which is changed only through
// `source.edit()`.
struct Equation {
    SharedBox<std::string> source;
    friend bool operator==(const Equation&, const Equation&) = default;
};
// A picture bound to a graphics box; the image shares its bytes and
// renditions with every copy.
struct Graphic {
    Boxed<OriginalImage> image;
    friend bool operator==(const Graphic&, const Graphic&) = default;
};
// A WP character without a Unicode mapping.
struct UnmappedChar {
    std::uint8_t set = 0;
    std::uint8_t number = 0;
    friend bool operator==(const UnmappedChar&, const UnmappedChar&) = default;
};
struct Format {
    Boxed<FormatCode> code;
    friend bool operator==(const Format&, const Format&) = default;
};
// A WP code the model keeps as it is: its Reveal Codes label and its bytes.
struct KeptCode {
    std::string label;
    Bytes bytes;
    friend bool operator==(const KeptCode&, const KeptCode&) = default;
};
struct Code {
    Boxed<KeptCode> code;
    friend bool operator==(const Code&, const Code&) = default;
};

}  // namespace element_kind

using ElementKind =
    std::variant<element_kind::Subdocument, element_kind::Char, element_kind::Break, element_kind::HardSpace,
                 element_kind::HardHyphen, element_kind::SoftHyphen, element_kind::Attribute, element_kind::Equation,
                 element_kind::Graphic, element_kind::UnmappedChar, element_kind::Format, element_kind::Code>;

static_assert(std::variant_size_v<ElementKind> == 12);
static_assert(sizeof(ElementKind) == 16);

// The element kind number, 0 to 11.
inline std::size_t element_kind_number(const ElementKind& kind) { return kind.index(); }

// The kind number of one alternative: `case element_kind_index<element_kind::Char>():`.
template <typename T>
consteval std::size_t element_kind_index() {
    return variant_index<ElementKind, T>();
}

}  // namespace vt
