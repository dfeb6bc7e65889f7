// Small value types of formatting codes. Each is stored in a WP code as one
// number; a stored number outside the known range is kept as it is (the
// `Unknown` or `Other` case) so that it is written back unchanged.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

// Paragraph justification (byte 5 of the 0xD0 subcode 6 function).
class JustificationValue {
  public:
    enum Kind : std::uint8_t { Left = 0, Full = 1, Center = 2, Right = 3, Decimal = 4, Unknown = 5 };

    constexpr JustificationValue() = default;
    constexpr JustificationValue(Kind kind) : byte_(kind == Unknown ? 5 : kind) {}
    static constexpr JustificationValue from_byte(std::uint8_t b) { return JustificationValue(b, 0); }

    constexpr Kind kind() const { return byte_ <= 4 ? static_cast<Kind>(byte_) : Unknown; }
    // The number written back: the variant's number or the carried byte.
    constexpr std::uint8_t byte() const { return byte_; }
    friend constexpr bool operator==(JustificationValue, JustificationValue) = default;

  private:
    constexpr JustificationValue(std::uint8_t b, int) : byte_(b) {}
    std::uint8_t byte_ = 0;
};

// The name shown for a justification ("Unknown" for a carried byte).
constexpr std::string_view justification_name(JustificationValue value) {
    switch (value.kind()) {
        case JustificationValue::Left: return "Left";
        case JustificationValue::Full: return "Full";
        case JustificationValue::Center: return "Center";
        case JustificationValue::Right: return "Right";
        case JustificationValue::Decimal: return "Decimal";
        case JustificationValue::Unknown: break;
    }
    return "Unknown";
}

// Where page numbers are printed (byte 7 of the 0xD0 subcode 8 function).
class PageNumberPlace {
  public:
    enum Kind : std::uint8_t {
        None = 0,
        TopLeft = 1,
        TopCenter = 2,
        TopRight = 3,
        AlternatingTop = 4,
        BottomLeft = 5,
        BottomCenter = 6,
        BottomRight = 7,
        AlternatingBottom = 8,
        Unknown = 9,
    };

    constexpr PageNumberPlace() = default;
    constexpr PageNumberPlace(Kind kind) : byte_(kind) {}
    static constexpr PageNumberPlace from_byte(std::uint8_t b) { return PageNumberPlace(b, 0); }

    constexpr Kind kind() const { return byte_ <= 8 ? static_cast<Kind>(byte_) : Unknown; }
    constexpr std::uint8_t byte() const { return byte_; }
    friend constexpr bool operator==(PageNumberPlace, PageNumberPlace) = default;

  private:
    constexpr PageNumberPlace(std::uint8_t b, int) : byte_(b) {}
    std::uint8_t byte_ = 0;
};

// Paper orientation (byte 193 of the paper size function): 0 and 1 as
// stored, any other byte carried as `Other`.
class PaperOrientation {
  public:
    constexpr PaperOrientation() = default;
    static constexpr PaperOrientation from_byte(std::uint8_t b) { return PaperOrientation(b); }

    constexpr bool is_other() const { return byte_ > 1; }
    constexpr std::uint8_t byte() const { return byte_; }
    friend constexpr bool operator==(PaperOrientation, PaperOrientation) = default;

  private:
    constexpr explicit PaperOrientation(std::uint8_t b) : byte_(b) {}
    std::uint8_t byte_ = 0;
};

// The type nibble of a tab stop: 0..7 as stored, a nibble above 7 carried as
// `Other`.
class TabType {
  public:
    constexpr TabType() = default;
    static constexpr TabType from_nibble(std::uint8_t n) { return TabType(n); }

    constexpr bool is_other() const { return nibble_ > 7; }
    constexpr std::uint8_t nibble() const { return nibble_; }
    friend constexpr bool operator==(TabType, TabType) = default;

  private:
    constexpr explicit TabType(std::uint8_t n) : nibble_(n) {}
    std::uint8_t nibble_ = 0;
};

// One stop of a tab set.
struct TabStop {
    TabType tab_type;
    std::uint16_t position = 0;  // 1/1200 inch
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

}  // namespace vt
