#include "cli/cmd_equation_latex.hpp"

#include <fmt/format.h>
#include <cstdio>
#include <string>

#include "base/stream_text.hpp"
#include "base/utf8.hpp"
#include "cli/standard_output.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/latex/latex_writer.hpp"

namespace vt {

CommandOutcome cmd_equation_latex(const ArgumentList& arguments) {
    if (arguments.empty()) return command_error("usage: velloc-tessaron equation-latex SOURCE");
    // The equation may come as one quoted argument or as several words.
    std::string source;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) source += ' ';
        source += utf8_lossy(arguments[i]);
    }
    const EquationPreview preview = equation_from_source(std::move(source));
    put_text(stdout, fmt::format("{}\n", equation_to_latex(preview)));
    // The LaTeX line goes out before the warnings that follow it.
    if (CommandOutcome flushed = flush_standard_output(); !flushed) return flushed;
    for (const std::string& diagnostic : preview.diagnostics) {
        put_text(stderr, fmt::format("\twarning: {}\n", diagnostic));
    }
    return {};
}

}  // namespace vt
