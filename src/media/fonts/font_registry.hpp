// The process-wide list of text faces: the ten built-in faces first, then the
// local font cartridges in the order they were registered.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.hpp"
#include "media/fonts/font_face.hpp"

namespace vt {

// At most this many faces, the built-in ones included.
inline constexpr std::size_t kMaxRegisteredFaces = 256;
// Longest notice sidecar accepted: 128 KiB.
inline constexpr std::size_t kMaxNoticeBytes = 131072;

inline constexpr std::string_view kDefaultFontNotice =
    "User-supplied local font. Preserve its embedded notices and obtain any permissions needed "
    "before redistribution. Velloc Tessaron does not relicense this font.";

struct ResolvedFace {
    SharedFontFace face;
    // The face is not of the requested family, or differs in bold or italic.
    bool substituted = false;
};

// Faces are never removed or replaced; no two share family (bytes), bold and
// italic. Every operation is safe from any thread: registration takes the
// write lock only to test and append, queries take the read lock only to copy
// out shared references.
class FontRegistry {
  public:
    // A registry holding the built-in faces.
    FontRegistry();
    // A registry starting with these faces (which must hold positions 0 and 2
    // for the resolution fallbacks).
    explicit FontRegistry(std::vector<SharedFontFace> initial);

    // The process-wide registry, created on first use with the local font
    // cartridges (media/fonts/cartridges.hpp).
    static FontRegistry& global();

    // Reads, validates and registers one font file with its sidecars (see
    // add_local_face). Gives the family name.
    IoResult<std::string> register_local_font(const std::filesystem::path& path);

    // Appends a validated local face unless one with the same family, bold
    // and italic is registered (success, nothing added). Fails with "Font
    // cartridge limit reached (256 faces)" when the registry is full. Gives
    // the family name.
    IoResult<std::string> add_local_face(FontFace face);

    // Registers the "ttf" and "otf" files of a folder in file-name byte order;
    // with licence_required only those with a "license.txt" sidecar. Every
    // failure is silent.
    void scan_font_dir(const std::filesystem::path& folder, bool licence_required);

    // The best face for a family (none asks for "Latin Modern Mono") and style.
    ResolvedFace resolve_font_face(std::optional<std::string_view> family, bool bold, bool italic) const;

    // Every family name, sorted by bytes, without duplicates.
    std::vector<std::string> font_family_names() const;

    // The local faces (those with a notice) of a family, ASCII letter case
    // ignored, in registry order.
    std::vector<SharedFontFace> font_family_faces(std::string_view family) const;

    std::size_t size() const;
    // The face at a position, none past the end.
    SharedFontFace face_at(std::size_t position) const;

  private:
    mutable std::shared_mutex lock_;
    std::vector<SharedFontFace> faces_;
};

// Font names are compared with ASCII letters folded to one case; other bytes
// must match exactly, and so must the lengths.
bool font_family_equal(std::string_view a, std::string_view b);

// The operations on the process-wide registry.
IoResult<std::string> register_local_font(const std::filesystem::path& path);
ResolvedFace resolve_font_face(std::optional<std::string_view> family, bool bold, bool italic);
std::vector<std::string> font_family_names();
std::vector<SharedFontFace> font_family_faces(std::string_view family);
void scan_font_dir(const std::filesystem::path& folder, bool licence_required);

}  // namespace vt
