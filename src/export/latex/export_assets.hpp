// A LaTeX export as a folder: the .tex beside the PNG files of its pictures
// and the files (and notices) of the local font cartridges it uses. Assets
// are never overwritten: an identical file is accepted, a different one
// stops the export.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "document/model/document.hpp"
#include "export/latex/export_latex.hpp"
#include "media/fonts/font_face.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

// The fonts of one export may total at most 128 MiB.
inline constexpr std::size_t kMaxExportFontBytes = 134217728;

inline constexpr std::string_view kAssetCollisionMessage =
    "Export asset name collision; choose a fresh export directory";
inline constexpr std::string_view kFontBudgetMessage = "Font export exceeds 128 MiB";

// Writes every asset, then the LaTeX text to tex_path (atomically). Every
// font is checked before any file is written; the .tex is written only when
// all assets were. The road is that of export_latex.
IoResult<void> export_assets(const Document& document, const std::filesystem::path& tex_path,
                             LatexRoad road = LatexRoad::Source);

// Writes one asset unless something of that name exists: a regular file
// (links followed) of the same size holding the same bytes is accepted as
// it is; anything else (other bytes, another size, a device, a FIFO, a
// folder) is the collision error, and no more than the asset's size is ever
// read from it.
IoResult<void> write_export_asset(const std::filesystem::path& path, ByteView bytes);

// The named fonts of the Font codes of the initial codes, the Format
// elements and every nested document, each once, in byte order.
std::set<std::string> collect_export_fonts(const Document& document);

// The pictures of the document and its nested documents, in document order.
std::vector<OriginalImage> collect_export_graphics(const Document& document);

// The first pass of an export over its fonts: every face's embedding
// permission, then the running total against the 128 MiB budget. Gives the
// bytes of each face, in order; nothing is written.
IoResult<std::vector<SharedBytes>> check_export_fonts(const std::vector<SharedFontFace>& faces);

// The font bytes when the face's OS/2 embedding permission allows a printer
// to embed its outlines as a subset; else an error naming the family.
IoResult<SharedBytes> check_font_embedding(const FontFace& face);

}  // namespace vt
