// Why an equation could not be drawn: a zero cell or area size from the
// terminal, or an equation beyond the limits of the layout and the raster.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/error_text.hpp"

namespace vt {

enum class EquationImageErrorKind : std::uint8_t {
    InvalidCellSize,
    ImageTooLarge,
};

inline constexpr std::array<ErrorText<EquationImageErrorKind>, 2> kEquationImageErrorTexts{{
    {EquationImageErrorKind::InvalidCellSize, "terminal reported a zero-sized cell or preview area"},
    {EquationImageErrorKind::ImageTooLarge, "equation exceeds the local preview budget; source retained"},
}};
static_assert(error_texts_in_order(kEquationImageErrorTexts));

// The kinds' names, for debug output.
inline constexpr std::array<ErrorText<EquationImageErrorKind>, 2> kEquationImageErrorNames{{
    {EquationImageErrorKind::InvalidCellSize, "InvalidCellSize"},
    {EquationImageErrorKind::ImageTooLarge, "ImageTooLarge"},
}};
static_assert(error_texts_in_order(kEquationImageErrorNames));

struct EquationImageError {
    EquationImageErrorKind kind = EquationImageErrorKind::ImageTooLarge;

    // The kind is all there is to say, so a kind is an error of its own.
    constexpr EquationImageError() = default;
    constexpr EquationImageError(EquationImageErrorKind error_kind) : kind(error_kind) {}

    static constexpr EquationImageError invalid_cell_size() { return EquationImageErrorKind::InvalidCellSize; }
    static constexpr EquationImageError image_too_large() { return EquationImageErrorKind::ImageTooLarge; }

    std::string message() const { return format_error_text(kEquationImageErrorTexts, kind); }
    std::string_view name() const { return error_text(kEquationImageErrorNames, kind); }

    friend bool operator==(const EquationImageError&, const EquationImageError&) = default;
};

template <typename T>
using EquationImageResult = std::expected<T, EquationImageError>;

// Shorthand for the failure every limit of the layout and the raster gives.
inline std::unexpected<EquationImageError> image_too_large() {
    return std::unexpected(EquationImageError::image_too_large());
}

}  // namespace vt
