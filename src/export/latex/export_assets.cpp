/*
 * Writes a document as LaTeX together with the font files, font notices and PNG pictures it uses,
 * all in the folder of the .tex file. The text is made first, then the fonts are gathered by name,
 * and their embedding rights and total size checked. Only then are fonts and pictures written, and
 * the .tex file comes last. An asset never replaces a file with other content: equal bytes count
 * as already written, so exporting again to the same folder works while the assets stay the same.
 */
#include "export/latex/export_assets.hpp"

#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cerrno>
#include <variant>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/save_with_backup.hpp"
#include "export/latex/export_latex.hpp"
#include "media/fonts/font_export_name.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/freetype_error.hpp"
#include "media/graphic/graphic_preview.hpp"

namespace vt {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

// Looks at the initial codes, the elements and, by recursion, the subdocuments. The names land in
// a set, so a font used many times is listed once and the order of the passes does not matter.
void collect_fonts_into(const Document& document, std::set<std::string>& names) {
    auto take = [&](const FormatCode& code) {
        if (const auto* font = std::get_if<fk::Font>(&code.kind)) {
            if (font->name) names.insert(*font->name);
        }
    };
    for (const FormatCode& code : document.initial_codes) take(code);
    for (const Element& element : document.elements) {
        if (const auto* format = std::get_if<ek::Format>(&element.kind)) take(*format->code);
    }
    for (const Element& element : document.elements) {
        if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
            collect_fonts_into(sub->subdocument->document, names);
        }
    }
}

// Keeps document order, with a subdocument's pictures at the place where it stands. A picture used
// twice is listed twice.
void collect_graphics_into(const Document& document, std::vector<OriginalImage>& images) {
    for (const Element& element : document.elements) {
        if (const auto* graphic = std::get_if<ek::Graphic>(&element.kind)) {
            images.push_back(*graphic->image);
        } else if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
            collect_graphics_into(sub->subdocument->document, images);
        }
    }
}

// The OS/2 table of face 0, none when the font has none; the parser's error
// text when the font does not parse.
std::expected<std::optional<Bytes>, std::string> os2_table(ByteView bytes) {
    FT_Library library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&library)) return std::unexpected(freetype_error_text(error));
    FT_Face face = nullptr;
    // Starts as "no table", so a font that parses but whose table is absent or cannot be loaded
    // ends as none rather than as an error.
    std::expected<std::optional<Bytes>, std::string> result = std::optional<Bytes>();
    // FreeType reads the font from the caller's memory without copying it, so the bytes must
    // outlive the face.
    if (FT_Error error = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) {
        result = std::unexpected(freetype_error_text(error));
    } else if (!FT_IS_SFNT(face)) {
        result = std::unexpected(freetype_error_text(FT_Err_Unknown_File_Format));
    } else {
        FT_ULong length = 0;
        // With no buffer and a length of 0 the call only reports the table's size; the second call
        // then copies that many bytes.
        if (FT_Load_Sfnt_Table(face, TTAG_OS2, 0, nullptr, &length) == 0) {
            Bytes table(length);
            if (length == 0 || FT_Load_Sfnt_Table(face, TTAG_OS2, 0, table.data(), &length) == 0) {
                result = std::optional<Bytes>(std::move(table));
            }
        }
    }
    // The face goes before the library that owns it; the other way round it would be freed twice.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}

bool embedding_permitted(const Bytes& os2) {
    const bool has_fs_type = os2.size() >= 10;
    const std::uint16_t version = os2.size() >= 2 ? static_cast<std::uint16_t>(os2[0] << 8 | os2[1]) : 0;
    const std::uint16_t fs_type = has_fs_type ? static_cast<std::uint16_t>(os2[8] << 8 | os2[9]) : 0;
    const unsigned licence = fs_type & 0x000F;
    // From version 3 on, the licence bits must be 0 or exactly one of 4 (preview and print) and 8
    // (editable). Older tables may combine bits, and the most permissive counts: 6 passes in
    // version 2, since bit 4 is set, but is refused in version 3. The bits 0x0300 (no subsetting,
    // bitmaps only) rule out subset outlines and are heeded from version 2 on.
    if (version >= 3) {
        if (licence != 0 && licence != 4 && licence != 8) return false;
        return !(has_fs_type && (fs_type & 0x0300) != 0);
    }
    if (licence != 0 && (licence & 0x4) == 0 && (licence & 0x8) == 0) return false;
    return !(version == 2 && has_fs_type && (fs_type & 0x0300) != 0);
}

}  // namespace

IoResult<void> write_export_asset(const std::filesystem::path& path, ByteView bytes) {
    const IoError collision = IoError::already_exists(std::string(kAssetCollisionMessage));
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        // Only a regular file of the same size is read, and only that far;
        // anything else in the way is a collision.
        if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) != bytes.size()) {
            return std::unexpected(collision);
        }
        IoResult<Bytes> existing = read_regular_file(path, bytes.size());
        if (existing) {
            if (std::ranges::equal(*existing, bytes)) return {};
            return std::unexpected(collision);
        }
        // The file may have changed since the stat. If it is gone, the switch is left for the
        // write below; if it grew or became something else, it is a collision; other errors go to
        // the caller as they are.
        switch (existing.error().kind) {
            case IoErrorKind::NotFound: break;  // removed meanwhile: the name is free
            case IoErrorKind::NotRegularFile:
            case IoErrorKind::IsADirectory:
            case IoErrorKind::FileTooLarge:
            case IoErrorKind::ChangedWhileReading: return std::unexpected(collision);
            default: return std::unexpected(existing.error());
        }
    } else if (errno != ENOENT) {
        return std::unexpected(IoError::last_os_error());
    }
    IoResult<std::optional<std::filesystem::path>> saved = save_with_backup(path, bytes, std::nullopt);
    if (!saved) return std::unexpected(saved.error());
    return {};
}

std::set<std::string> collect_export_fonts(const Document& document) {
    std::set<std::string> names;
    collect_fonts_into(document, names);
    return names;
}

std::vector<OriginalImage> collect_export_graphics(const Document& document) {
    std::vector<OriginalImage> images;
    collect_graphics_into(document, images);
    return images;
}

IoResult<SharedBytes> check_font_embedding(const FontFace& face) {
    // A face without bytes becomes an empty view, which FreeType refuses to open, so a null
    // pointer is never returned as a success.
    const ByteView bytes = face.bytes ? ByteView(*face.bytes) : ByteView();
    auto table = os2_table(bytes);
    if (!table) return std::unexpected(IoError::other(table.error()));
    // A font without an OS/2 table states no embedding rights and is refused like one that forbids
    // embedding.
    if (!*table || !embedding_permitted(**table)) {
        return std::unexpected(IoError::other(
            fmt::format("Font {} does not permit this printer's subset outline embedding", face.family)));
    }
    return face.bytes;
}

IoResult<std::vector<SharedBytes>> check_export_fonts(const std::vector<SharedFontFace>& faces) {
    std::vector<SharedBytes> font_bytes;
    std::size_t total = 0;
    for (const SharedFontFace& face : faces) {
        IoResult<SharedBytes> bytes = check_font_embedding(*face);
        if (!bytes) return std::unexpected(bytes.error());
        // Counted face by face before the bytes are kept; a total of exactly kMaxExportFontBytes
        // still passes. The result has one entry per face in the same order, which export_assets
        // relies on to pair them by index.
        total += (*bytes)->size();
        if (total > kMaxExportFontBytes) return std::unexpected(IoError::other(std::string(kFontBudgetMessage)));
        font_bytes.push_back(std::move(*bytes));
    }
    return font_bytes;
}

IoResult<void> export_assets(const Document& document, const std::filesystem::path& tex_path, LatexRoad road) {
    const std::string text = export_latex(document, road);
    std::filesystem::path folder = tex_path.parent_path();
    // A bare name such as "report.tex" has an empty parent path, which stands for the current
    // folder.
    if (folder.empty()) folder = ".";

    std::vector<SharedFontFace> faces;
    for (const std::string& name : collect_export_fonts(document)) {
        for (SharedFontFace& face : font_family_faces(name)) faces.push_back(std::move(face));
    }
    // Every font is checked before anything is written.
    IoResult<std::vector<SharedBytes>> font_bytes = check_export_fonts(faces);
    if (!font_bytes) return std::unexpected(font_bytes.error());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const FontFace& face = *faces[i];
        const std::filesystem::path font_path = folder / font_export_name(face);
        if (auto written = write_export_asset(font_path, *(*font_bytes)[i]); !written) return written;
        if (face.notice) {
            // The notice sits beside its font under the same stem: "a.ttf" with the suffix ".txt"
            // gives "a.txt".
            std::filesystem::path notice_path = font_path;
            notice_path.replace_extension(std::string(face.notice->suffix));
            if (auto written = write_export_asset(notice_path, face.notice->bytes); !written) return written;
        }
    }
    // Pictures are converted one at a time between writes, so a failure here leaves the fonts and
    // earlier pictures in the folder.
    for (const OriginalImage& image : collect_export_graphics(document)) {
        IoResult<Bytes> png = graphic_export_png(image);
        if (!png) return std::unexpected(png.error());
        const std::filesystem::path image_path = folder / fmt::format("vt-image-{}.png", image.key_digits());
        if (auto written = write_export_asset(image_path, *png); !written) return written;
    }
    const ByteView text_bytes = byte_view(text);
    // Written last, so a new .tex file appears only once all the assets it goes with are in place.
    return write_atomically(tex_path, text_bytes);
}

}  // namespace vt
