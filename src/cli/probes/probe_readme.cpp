/*
 * Holds the text as separate lines without endings and joins them, so the CR LF is added in a
 * single place and no line can miss it.
 */
#include "cli/probes/probe_readme.hpp"

#include <array>
#include <string_view>

namespace vt {

namespace {

// The size must match the lines: a spare slot would be an empty view and come out as one more
// blank line. An empty entry is a blank line on purpose and yields just CR LF.
constexpr std::array<std::string_view, 14> kReadmeLines = {
    "RU51 GENERATED PROBES",
    "These files contain original generated text and documented numeric codes.",
    "No WordPerfect software or third-party fonts are embedded.",
    "",
    "P001 text; P002 attributes; P003 formatting; P004 native characters;",
    "P005 native equations; P006 WPU8 text/equations; P007 notes;",
    "P008 table; P009 columns; P010 font requests.",
    "",
    "In a lawfully installed WP 5.1, open each Pnnn.WP and save as PnnnR.WP.",
    "Record exact WP version, printer, screen mode and all repair warnings.",
    "Do not overwrite the input files. Keep captures private until reviewed.",
    "",
    "On the host: cmp -l P001.WP P001R.WP (lists every byte that differs; likewise for P002 to P010)",
    "A successful ru51 self-read is NOT an observation from original WP.",
};

}  // namespace

std::string probe_readme() {
    std::string text;
    for (std::string_view line : kReadmeLines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace vt
