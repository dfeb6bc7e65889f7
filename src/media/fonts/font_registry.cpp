/*
 * Keeps the list of usable faces and picks one for a requested family, weight and slant. The list
 * starts with the built-in faces; local fonts pass through reading, validation and notice loading
 * before add_local_face appends them. That slow work runs without the lock, which is taken
 * exclusively for the append and shared for lookups. Results hold shared pointers or copied names,
 * so they stay valid after the lock is released. The free functions at the end forward to the
 * process-wide registry.
 */
#include "media/fonts/font_registry.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/ascii.hpp"
#include "base/regular_file.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/cartridges.hpp"
#include "media/fonts/font_dir_listing.hpp"
#include "media/fonts/font_file.hpp"
#include "media/fonts/validate_font.hpp"

namespace vt {

namespace {

constexpr std::string_view kRequestedDefaultFamily = "Latin Modern Mono";
// Positions in the built-in table, which the default constructor puts at the front of faces_;
// local faces are appended behind them.
constexpr std::size_t kFallbackMonoPosition = 0;
constexpr std::size_t kFallbackSerifPosition = 2;

// The notice of a local font: the private sidecar, else the licence sidecar,
// else the default text.
IoResult<FontNotice> read_font_notice(const std::filesystem::path& font, bool is_private) {
    std::string_view suffix;
    if (is_private) {
        // The private case has no default text: if the sidecar can no longer be read, the font is
        // refused instead of being given a notice that hides its status.
        suffix = "private.txt";
    } else if (is_regular_file_path(font_sidecar_path(font, "license.txt"))) {
        suffix = "license.txt";
    } else {
        return FontNotice{Bytes(kDefaultFontNotice.begin(), kDefaultFontNotice.end()), "notice.txt"};
    }
    auto bytes = read_regular_file(font_sidecar_path(font, suffix), kMaxNoticeBytes);
    if (!bytes) {
        if (bytes.error().kind == IoErrorKind::FileTooLarge) {
            return std::unexpected(IoError::other("Font notice exceeds 128 KiB"));
        }
        return std::unexpected(std::move(bytes.error()));
    }
    // The suffix is a view of a string literal, so it stays valid in the stored notice.
    return FontNotice{std::move(*bytes), suffix};
}

}  // namespace

bool font_family_equal(std::string_view a, std::string_view b) { return equals_ignoring_ascii_case(a, b); }

FontRegistry::FontRegistry() : faces_(builtin_font_faces()) {}

// The caller's list takes the place of the built-in faces. The fallback in resolve_font_face reads
// positions 0 and 2 with at(), which throws on a shorter list.
FontRegistry::FontRegistry(std::vector<SharedFontFace> initial) : faces_(std::move(initial)) {}

FontRegistry& FontRegistry::global() {
    // Made exactly once, with the local cartridges, even when several threads
    // arrive together; never destroyed, so that a thread still running at
    // the process's end never sees it go.
    static FontRegistry* const registry = [] {
        auto* made = new FontRegistry();
        // The scan gets the new object directly; reaching it through global() would re-enter the
        // static initialiser that is still running.
        scan_font_cartridges(*made);
        return made;
    }();
    return *registry;
}

IoResult<std::string> FontRegistry::register_local_font(const std::filesystem::path& path) {
    // The file is opened before anything else: its descriptor's metadata is
    // what decides (a regular file of at most 16 MiB), so a FIFO or a device
    // named like a font can neither block nor flood the read.
    auto bytes = read_font_file(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));

    // Checked once and used for both the label and the notice, so the two cannot disagree if the
    // sidecar appears or goes during the call.
    const bool is_private = is_regular_file_path(font_sidecar_path(path, "private.txt"));
    const std::string_view label = is_private ? kLabelPrivateLocal : kLabelLocal;

    auto face = validate_font(std::make_shared<const Bytes>(std::move(*bytes)), std::nullopt, label);
    if (!face) return std::unexpected(std::move(face.error()));

    auto notice = read_font_notice(path, is_private);
    // A font whose notice cannot be loaded is not registered, so a face never enters the list from
    // here without one.
    if (!notice) return std::unexpected(std::move(notice.error()));
    face->notice = std::move(*notice);

    return add_local_face(std::move(*face));
}

// Appends a face unless one with the same family, weight and slant is there. A duplicate is not an
// error: the new face is dropped and the family name returned, which lets folders be scanned
// again.
IoResult<std::string> FontRegistry::add_local_face(FontFace face) {
    // Copied before the face is moved from on the next line.
    std::string family = face.family;
    auto shared = std::make_shared<const FontFace>(std::move(face));
    std::unique_lock guard(lock_);
    for (const auto& existing : faces_) {
        // This comparison is case-sensitive while lookups are not, so "Foo" and "foo" can both be
        // registered and both answer a request for either.
        if (existing->family == shared->family && existing->bold == shared->bold &&
            existing->italic == shared->italic) {
            return family;
        }
    }
    // Tested after the duplicate search, so a full registry still accepts a font it already holds.
    if (faces_.size() >= kMaxRegisteredFaces) {
        return std::unexpected(IoError::other("Font cartridge limit reached (256 faces)"));
    }
    faces_.push_back(std::move(shared));
    return family;
}

// Registers what it can and reports nothing: a folder that cannot be listed is passed over, and
// one bad font does not stop the rest. Files go in by sorted name, which decides which of two
// equal faces is kept.
void FontRegistry::scan_font_dir(const std::filesystem::path& folder, bool licence_required) {
    auto paths = list_font_dir(folder);
    if (!paths) return;
    for (const auto& path : *paths) {
        if (!is_font_cartridge_name(path)) continue;
        if (licence_required && !is_regular_file_path(font_sidecar_path(path, "license.txt"))) continue;
        (void)register_local_font(path);
    }
}

// Looks for the family's closest face, then falls back by name. The flag in the result is true
// when the face is not an exact match.
ResolvedFace FontRegistry::resolve_font_face(std::optional<std::string_view> family, bool bold, bool italic) const {
    const std::string_view requested = family.value_or(kRequestedDefaultFamily);
    std::shared_lock guard(lock_);
    const FontFace* best = nullptr;
    std::size_t best_position = 0;
    int best_score = 0;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const FontFace& face = *faces_[i];
        if (!font_family_equal(face.family, requested)) continue;
        // A wrong weight costs 2 and a wrong slant 1, so weight matters more. Asking for bold
        // italic in a family with regular and italic faces scores 3 and 2: italic is chosen and
        // flagged as inexact.
        const int score = (face.bold != bold ? 2 : 0) + (face.italic != italic ? 1 : 0);
        // The strict comparison keeps the earlier face on a tie, so a built-in face wins over a
        // local one of equal score.
        if (best == nullptr || score < best_score) {
            best = &face;
            best_position = i;
            best_score = score;
        }
    }
    if (best != nullptr) return {faces_[best_position], best_score != 0};

    // An unknown family is judged by its name: "Courier New" gets the mono face at position 0,
    // "Arial" the serif one at position 2, both flagged as inexact.
    const std::string lowered = ascii_lowercase(requested);
    const bool mono = lowered.find("courier") != std::string::npos || lowered.find("mono") != std::string::npos;
    return {faces_.at(mono ? kFallbackMonoPosition : kFallbackSerifPosition), true};
}

std::vector<std::string> FontRegistry::font_family_names() const {
    std::vector<std::string> names;
    {
        // The lock covers the copying of names alone; sorting works on the copy and does not hold
        // up a registration.
        std::shared_lock guard(lock_);
        names.reserve(faces_.size());
        for (const auto& face : faces_) names.push_back(face->family);
    }
    // Sorting first brings equal names together, which std::unique needs to remove them all. Names
    // that differ in case stay separate.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<SharedFontFace> FontRegistry::font_family_faces(std::string_view family) const {
    std::vector<SharedFontFace> faces;
    std::shared_lock guard(lock_);
    for (const auto& face : faces_) {
        // Built-in faces carry no notice, so this test leaves them out: asking for a family that
        // exists only as built-in gives an empty list.
        if (face->notice && font_family_equal(face->family, family)) faces.push_back(face);
    }
    return faces;
}

std::size_t FontRegistry::size() const {
    std::shared_lock guard(lock_);
    return faces_.size();
}

// A position past the end gives null, so a caller may step through positions without holding a
// size that could be out of date.
SharedFontFace FontRegistry::face_at(std::size_t position) const {
    std::shared_lock guard(lock_);
    return position < faces_.size() ? faces_[position] : nullptr;
}

// The first call to this or to another function below builds the global registry, including its
// folder scans, before doing its own work.
IoResult<std::string> register_local_font(const std::filesystem::path& path) {
    return FontRegistry::global().register_local_font(path);
}

ResolvedFace resolve_font_face(std::optional<std::string_view> family, bool bold, bool italic) {
    return FontRegistry::global().resolve_font_face(family, bold, italic);
}

std::vector<std::string> font_family_names() { return FontRegistry::global().font_family_names(); }

std::vector<SharedFontFace> font_family_faces(std::string_view family) {
    return FontRegistry::global().font_family_faces(family);
}

void scan_font_dir(const std::filesystem::path& folder, bool licence_required) {
    FontRegistry::global().scan_font_dir(folder, licence_required);
}

}  // namespace vt
