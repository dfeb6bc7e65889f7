// Which characters a font has, read from its character map alone: cheap
// enough to ask of an installed face before naming it to a typesetter,
// which would load the whole face.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"

namespace vt {

// One face of a font file, or of font bytes in memory, open for lookups in
// its character map. Holds its own parser, so a value is never shared
// between threads.
class FontCoverage {
  public:
    // Among the faces of a file (a collection holds several), one whose
    // family name is `family`: an upright face of regular weight when the
    // family has one. None when the file cannot be read or holds no face of
    // that family.
    static std::optional<FontCoverage> of_file(const std::filesystem::path& file, std::string_view family);
    // The first face of font bytes, which must outlive the value; none when
    // they hold no font.
    static std::optional<FontCoverage> of_bytes(ByteView bytes);

    // The face maps the character to a glyph.
    bool has(char32_t c) const;

    // How near the face stands to its family's regular face: the regular
    // face itself, another upright face of normal weight (condensed, light:
    // some hold fewer characters), or a bold or italic one.
    static constexpr int kRegularStyle = 0;
    static constexpr int kUprightStyle = 1;
    static constexpr int kOtherStyle = 2;
    int style_rank() const;

    FontCoverage(FontCoverage&&) noexcept;
    FontCoverage& operator=(FontCoverage&&) noexcept;
    ~FontCoverage();

  private:
    struct Parser;
    explicit FontCoverage(std::unique_ptr<Parser> parser);
    std::unique_ptr<Parser> parser_;
};

}  // namespace vt
