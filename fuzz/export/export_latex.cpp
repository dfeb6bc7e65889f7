// Fuzz target: documents decoded from arbitrary WP 5.1 code streams exported
// to LaTeX. Checks that the text is whole (the closing comes last), that its
// braces balance outside escapes, that it holds no control character but
// the line feed, and that the caveats are sorted and unique.
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz_check.hpp"
#include "base/bytes.hpp"
#include "document/formatting/catalog_font.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/latex/export_latex.hpp"

namespace {

using namespace vt;

using vt::fuzz::check;

const std::vector<CatalogFont> kFonts = {
    {"Courier", 0x1234, 0x21}, {"Times New Roman", 0x0002, 0x42}, {"Bad}{Name", 0, 0x42}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Document document = decode_code_stream(ByteView(data, size), kFonts, 0);
    const std::string text = export_latex(document);

    static constexpr std::string_view kClosing = "\n\\end{document}\n";
    check(text.size() > kClosing.size() && text.compare(text.size() - kClosing.size(), kClosing.size(), kClosing) == 0,
          "text does not end with the closing");
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        check(c == '\n' || (c >= 0x20 && c != 0x7F), "control character in the text");
        if (c == '\\') {
            ++i;
            if (i < text.size()) {
                const unsigned char next = static_cast<unsigned char>(text[i]);
                check(next == '\n' || (next >= 0x20 && next != 0x7F), "control character after a backslash");
            }
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}') --depth;
        check(depth >= 0, "a brace closes a group that is not open");
    }
    check(depth == 0, "groups left open");

    const std::vector<std::string> caveats = export_caveats(document);
    for (std::size_t i = 1; i < caveats.size(); ++i) check(caveats[i - 1] < caveats[i], "caveats not sorted");
    return 0;
}
