/*
 * Keeps the usage summary as a single literal and writes it to standard output unchanged.
 */
#include "cli/cmd_help.hpp"

#include <cstdio>

#include "base/stream_text.hpp"

namespace vt {

std::string_view help_text() {
    // The compiler joins the adjacent literals into one string, so each line must carry its own
    // \n: a piece without it would run into the next line. The view points at static storage and
    // stays valid for the whole run. The header states the number of lines, so adding or dropping
    // one means changing that count too.
    return "Velloc Tessaron (velloc-tessaron) \u2014 terminal-native WP 5.1 behavior with a Unicode core\n"
           "\n"
           "usage:\n"
           "  velloc-tessaron edit [FILE] [--display amber|green|white|classic-blue|epaper]\n"
           "            [--theme PRESET|FILE] (epaper: black text on white for e-paper displays)\n"
           "            [--graphics auto|kitty|sixel|braille|none] [--strict-ru51|--unicode]\n"
           "            [--text-sizing auto|on|off] (OSC 66, independent of equation graphics)\n"
           "            --kitty / --sixel / --braille force a backend; --no-graphics disables previews\n"
           "  velloc-tessaron new FILE\n"
           "  velloc-tessaron create-demo FILE\n"
           "  velloc-tessaron make-probes NEW_DIRECTORY\n"
           "  velloc-tessaron save-copy INPUT NEW_OUTPUT\n"
           "            .md/.markdown selects lossy Markdown; .wp selects native WP\n"
           "  velloc-tessaron inspect FILE\n"
           "  velloc-tessaron verify-roundtrip FILE\n"
           "  velloc-tessaron export-latex INPUT OUTPUT.tex\n"
           "  velloc-tessaron export-pdf INPUT OUTPUT.pdf\n"
           "  velloc-tessaron equation-latex SOURCE\n"
           "  velloc-tessaron latex-wp SOURCE\n"
           "  velloc-tessaron check-theme FILE\n"
           "  velloc-tessaron doctor\n"
           "  velloc-tessaron --version\n";
}

CommandOutcome print_help() {
    put_text(stdout, help_text());
    // An empty return is the success value of CommandOutcome.
    return {};
}

}  // namespace vt
