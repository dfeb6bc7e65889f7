#include "export/markdown/markdown_export.hpp"

#include <algorithm>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {

namespace {

// Characters written behind a backslash. The closing square bracket is not
// among them: written as "\]" it would close a "\[" (an escaped opening
// bracket) as display math when read back, turning "[1]" into an equation.
constexpr bool needs_backslash(char32_t c) {
    switch (c) {
        case U'\\':
        case U'`':
        case U'*':
        case U'_':
        case U'{':
        case U'}':
        case U'[':
        case U'<':
        case U'>':
        case U'#':
        case U'$':
        case U'!': return true;
        default: return false;
    }
}

class MarkdownWriter {
  public:
    std::string finish() {
        close_all();
        return std::move(out_);
    }

    void element(const ElementKind& kind) {
        std::visit([this](const auto& payload) { write(payload); }, kind);
    }

  private:
    struct OpenMarker {
        std::uint8_t attribute;
        std::uint8_t wp_attribute;
    };

    void write(const element_kind::Char& c) {
        // A tilde first on a line (after white space only) would open a
        // "~~~" fence when read back.
        if (needs_backslash(c.scalar) || (c.scalar == U'~' && line_start_)) out_ += '\\';
        append_utf8(out_, c.scalar);
        line_start_ = c.scalar == U'\n' || (line_start_ && is_white_space(c.scalar));
    }
    void write(const element_kind::Break&) {
        out_ += '\n';
        line_start_ = true;
    }
    void write(const element_kind::HardSpace&) { append_utf8(out_, U'\u00A0'); }
    void write(const element_kind::HardHyphen&) { text("\u2010"); }
    void write(const element_kind::SoftHyphen&) {}
    void write(const element_kind::Attribute& attribute) {
        if (!export_marker(attribute.attribute)) return;
        close_all();
        std::erase_if(open_, [&](const OpenMarker& m) { return m.attribute == attribute.attribute; });
        if (attribute.on) open_.push_back({attribute.attribute, attribute.wp_attribute});
        for (const OpenMarker& m : open_) text(export_marker(m.attribute)->opening);
    }
    void write(const element_kind::Equation& equation) {
        out_ += '$';
        if (auto retained = decode_latexhex(equation.preview->source)) {
            out_ += *retained;
        } else {
            write_equation_latex(equation.preview->root, out_);
        }
        out_ += '$';
        line_start_ = false;
    }
    void write(const element_kind::Graphic&) { text(kImageOmittedText); }
    void write(const element_kind::Subdocument&) {}
    void write(const element_kind::UnmappedChar&) {}
    void write(const element_kind::Format&) {}
    void write(const element_kind::Code&) {}

    void text(std::string_view text) {
        out_ += text;
        if (!text.empty()) line_start_ = false;
    }

    void close_all() {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) text(export_marker(it->attribute)->closing);
    }

    std::string out_;
    std::vector<OpenMarker> open_;  // oldest first
    bool line_start_ = true;
};

}  // namespace

std::string export_markdown(const Document& document) {
    MarkdownWriter writer;
    const std::size_t count = document.elements.size();
    for (std::size_t i = 0; i < count; ++i) writer.element(document.elements[i].kind);
    return writer.finish();
}

}  // namespace vt
