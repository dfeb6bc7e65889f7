// What a LaTeX export cannot carry over from a document, as sentences shown
// to the user before an export.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/model/document.hpp"

namespace vt {

inline constexpr std::string_view kCaveatFontMetrics =
    "Modern font metrics and pagination are not a WP printer-driver facsimile.";
inline constexpr std::string_view kCaveatAttributes = "Outline, shadow or unknown text attributes are not rendered.";
inline constexpr std::string_view kCaveatEquation =
    "An equation uses unsupported or budget-limited syntax; check its source against the typeset result.";
inline constexpr std::string_view kCaveatUnmapped = "Unmapped WP characters use visible placeholders in this export.";
inline constexpr std::string_view kCaveatParallel = "Parallel columns are exported as flowing newspaper columns.";
inline constexpr std::string_view kCaveatTables =
    "Tables have approximate widths and no native border, formula or row-spanning rendering.";
inline constexpr std::string_view kCaveatTabs = "Non-left tab alignment and dot leaders are approximated.";
inline constexpr std::string_view kCaveatFonts =
    "Font requests may use installed-font fallbacks; original printer glyph metrics are not reproduced.";
inline constexpr std::string_view kCaveatCodes =
    "Unsupported native codes are retained in WP saves but omitted from this export.";
// multicols cannot break a longtable, so a table inside newspaper columns is
// written as a tabular.
inline constexpr std::string_view kCaveatTableInColumns =
    "Tables inside newspaper columns are exported as plain tabulars that cannot break across pages.";
// multicols takes at most 20 columns.
inline constexpr std::string_view kCaveatManyColumns = "Newspaper columns beyond 20 are exported as 20 columns.";

// Headers, footers and notes a WP 6.x file keeps as codes: their text is
// not exported. The caveat is this, their counts ("1 header, 2 footnotes")
// and kCaveatLeftOutEnd.
inline constexpr std::string_view kCaveatLeftOut = "Left out of this export: ";
inline constexpr std::string_view kCaveatLeftOutEnd = " (kept as WP 6.x codes in WP saves).";

// Characters that neither Latin Modern, the document's font cartridges nor an
// installed fallback face has print as blank space: the caveat is this,
// their numbers ("U+1F408, U+13000"; the first kMaxNamedCharacters, then
// how many more) and kCaveatNoFaceEnd.
inline constexpr std::string_view kCaveatNoFace = "No installed face has the characters ";
inline constexpr std::string_view kCaveatNoFaceEnd = "; they print as blank space.";
inline constexpr std::size_t kMaxNamedCharacters = 20;

// The caveats of the document and of every nested header, footer and note,
// each once, in ascending byte order.
std::vector<std::string> export_caveats(const Document& document);

}  // namespace vt
