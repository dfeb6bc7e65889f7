#include "cli/cmd_latex_wp.hpp"

#include <fmt/format.h>
#include <cstdio>
#include <string>

#include "cli/standard_output.hpp"
#include "media/equation/latex/equation_from_latex.hpp"

namespace vt {

CommandOutcome cmd_latex_wp(std::string_view source) {
    const EquationPreview preview = equation_from_latex(source);
    fmt::print(stdout, "{}\n", preview.source);
    if (CommandOutcome flushed = flush_standard_output(); !flushed) return flushed;
    for (const std::string& diagnostic : preview.diagnostics) {
        fmt::print(stderr, "\twarning: {}\n", diagnostic);
    }
    return {};
}

}  // namespace vt
