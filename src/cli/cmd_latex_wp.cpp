#include "cli/cmd_latex_wp.hpp"

#include <fmt/format.h>
#include <cstdio>
#include <string>

#include "base/stream_text.hpp"
#include "cli/standard_output.hpp"
#include "media/equation/latex/equation_from_latex.hpp"

namespace vt {

namespace {

// Control characters become blanks, as in the LaTeX that equation-latex
// prints: raw, an ESC or BEL of the argument would reach the terminal.
std::string blank_controls(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

}  // namespace

CommandOutcome cmd_latex_wp(std::string_view source) {
    const EquationPreview preview = equation_from_latex(source);
    put_text(stdout, blank_controls(preview.source) + "\n");
    if (CommandOutcome flushed = flush_standard_output(); !flushed) return flushed;
    for (const std::string& diagnostic : preview.diagnostics) {
        put_text(stderr, fmt::format("\twarning: {}\n", diagnostic));
    }
    return {};
}

}  // namespace vt
