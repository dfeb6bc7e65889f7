// LaTeX math to equation source and back: any bytes must convert or be kept
// as LATEXHEX, the kept text must decode to the input (invalid UTF-8 taken
// lossily), and the resulting preview must write to LaTeX, all without a
// crash and in bounded time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "media/equation/latex/equation_from_latex.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const vt::EquationPreview preview = vt::equation_from_latex(input);
    if (preview.source.starts_with(vt::kLatexhexPrefix)) {
        const auto kept = vt::decode_latexhex(preview.source);
        if (!kept || *kept != vt::utf8_lossy(input)) std::abort();
    }
    const std::string latex = vt::equation_to_latex(preview);
    if (!vt::is_valid_utf8(std::string_view(latex)) && vt::is_valid_utf8(input)) std::abort();
    return 0;
}
