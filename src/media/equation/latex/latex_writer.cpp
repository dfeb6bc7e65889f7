#include "media/equation/latex/latex_writer.hpp"

#include <algorithm>
#include <string_view>

#include "base/utf8.hpp"
#include "media/equation/latex/latex_vocabulary.hpp"

namespace vt {
namespace {

using Node = EquationNode;

// The node that decides a part's alignment: through the first item of rows
// and the body of styled nodes.
const Node& leading_node(const Node& node) {
    const Node* current = &node;
    for (;;) {
        if (const auto* row = current->get_if<Node::Row>(); row && !row->items.empty()) {
            current = &row->items.front();
        } else if (const auto* styled = current->get_if<Node::Styled>()) {
            current = &styled->body.get();
        } else {
            return *current;
        }
    }
}

std::optional<EquationAlignment> leading_alignment(const Node& node) {
    if (const auto* aligned = leading_node(node).get_if<Node::Aligned>()) return aligned->alignment;
    return std::nullopt;
}

bool leads_left_or_right(const Node& node) {
    const auto alignment = leading_alignment(node);
    return alignment == EquationAlignment::Left || alignment == EquationAlignment::Right;
}

char column_letter(const Node& node) {
    switch (leading_alignment(node).value_or(EquationAlignment::Center)) {
        case EquationAlignment::Left: return 'l';
        case EquationAlignment::Right: return 'r';
        case EquationAlignment::Center: return 'c';
    }
    return 'c';
}

// A part of a fraction or of limits: "\hfill " pushes a left- or
// right-aligned part to its side.
void write_filled(const Node& node, std::string& out) {
    const auto alignment = leading_alignment(node);
    if (alignment == EquationAlignment::Right) out += "\\hfill ";
    write_equation_latex(node, out);
    if (alignment == EquationAlignment::Left) out += "\\hfill ";
}

std::string_view style_opening(EquationStyle style) {
    switch (style) {
        case EquationStyle::Bold: return "\\mathbf{";
        case EquationStyle::Italic: return "\\mathit{";
        case EquationStyle::Function: return "\\operatorname{";
        case EquationStyle::Underline: return "\\underline{";
        case EquationStyle::Overline: return "\\overline{";
        case EquationStyle::Phantom: return "\\phantom{";
    }
    return "\\mathbf{";
}

std::string_view accent_opening(EquationAccent accent) {
    switch (accent) {
        case EquationAccent::Acute: return "\\acute{";
        case EquationAccent::Bar: return "\\bar{";
        case EquationAccent::Breve: return "\\breve{";
        case EquationAccent::Check: return "\\check{";
        case EquationAccent::Circle: return "\\mathring{";
        case EquationAccent::Dot: return "\\dot{";
        case EquationAccent::DoubleDot: return "\\ddot{";
        case EquationAccent::TripleDot: return "\\dddot{";
        case EquationAccent::Grave: return "\\grave{";
        case EquationAccent::Hat: return "\\hat{";
        case EquationAccent::Tilde: return "\\tilde{";
        case EquationAccent::Vector: return "\\vec{";
    }
    return "\\hat{";
}

void write_double_struck(char letter, std::string& out) {
    out += "\\mathbb{";
    out += letter;
    out += '}';
}

// One character of a text that is neither a function name nor a table word.
void write_character(char32_t c, std::string& out) {
    switch (c) {
        case U'#':
        case U'$':
        case U'%':
        case U'&':
        case U'_':
        case U'{':
        case U'}':
            out += '\\';
            out += static_cast<char>(c);
            return;
        case U'\\': out += "\\backslash "; return;
        case U'^': out += "\\hat{}"; return;
        case 0x00B1: out += "\\pm "; return;
        case 0x00D7: out += "\\times "; return;
        case 0x03B1: out += "\\alpha "; return;
        case 0x03B2: out += "\\beta "; return;
        case 0x03B3: out += "\\gamma "; return;
        case 0x03B4: out += "\\delta "; return;
        case 0x03B8: out += "\\theta "; return;
        case 0x03BB: out += "\\lambda "; return;
        case 0x03C0: out += "\\pi "; return;
        case 0x03C3: out += "\\sigma "; return;
        case 0x03C9: out += "\\omega "; return;
        case 0x2202: out += "\\partial "; return;
        case 0x2211: out += "\\sum "; return;
        case 0x2213: out += "\\mp "; return;
        case 0x221E: out += "\\infty "; return;
        case 0x222B: out += "\\int "; return;
        case 0x2260: out += "\\neq "; return;
        case 0x2264: out += "\\leq "; return;
        case 0x2265: out += "\\geq "; return;
        case 0x2102: write_double_struck('C', out); return;
        case 0x210D: write_double_struck('H', out); return;
        case 0x2115: write_double_struck('N', out); return;
        case 0x2119: write_double_struck('P', out); return;
        case 0x211A: write_double_struck('Q', out); return;
        case 0x211D: write_double_struck('R', out); return;
        case 0x2124: write_double_struck('Z', out); return;
        default: break;
    }
    if (c >= 0x1D538 && c <= 0x1D551) return write_double_struck(static_cast<char>('A' + (c - 0x1D538)), out);
    if (c >= 0x1D552 && c <= 0x1D56B) return write_double_struck(static_cast<char>('a' + (c - 0x1D552)), out);
    if (c >= 0x1D7D8 && c <= 0x1D7E1) return write_double_struck(static_cast<char>('0' + (c - 0x1D7D8)), out);
    // A control character is a blank to the formula: raw, LaTeX refuses most
    // of them as invalid characters, and the line breaks of an unparsed
    // source would end the formula's paragraph at a blank line.
    if (c < 0x20 || c == 0x7F) {
        out += ' ';
        return;
    }
    append_utf8(out, c);
}

void write_text(const std::string& text, std::string& out) {
    if (is_latex_function_name(text)) {
        out += "\\operatorname{";
        out += text;
        out += '}';
        return;
    }
    if (auto greek = latex_greek_letter(text)) {
        out += *greek;
        return;
    }
    if (auto op = latex_operator_symbol(text)) {
        out += *op;
        return;
    }
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (auto decoded = decode_utf8_at(text, offset)) {
            write_character(decoded->scalar, out);
            offset += decoded->length;
        } else {
            // Not UTF-8: the byte goes out as it is.
            out += text[offset];
            ++offset;
        }
    }
}

// True when the LaTeX is one math operator, after which \limits is allowed:
// \sum, \prod, \int or a single \operatorname{...} group.
bool is_math_operator(std::string_view latex) {
    if (latex == "\\sum " || latex == "\\prod " || latex == "\\int ") return true;
    constexpr std::string_view opening = "\\operatorname{";
    if (!latex.starts_with(opening)) return false;
    int open = 1;
    for (std::size_t i = opening.size(); i < latex.size(); ++i) {
        const char c = latex[i];
        if (c == '\\') {
            ++i;  // an escaped character never opens or closes a group
        } else if (c == '{') {
            ++open;
        } else if (c == '}' && --open == 0) {
            return i + 1 == latex.size();
        }
    }
    return false;
}

// True when the node's LaTeX ends with a sub- or superscript, so that a
// further script directly behind it would be a double script.
bool ends_with_script(const Node& node) {
    if (node.kind() == EquationNodeKind::Scripts) return true;
    if (node.kind() == EquationNodeKind::Row) {
        const auto& items = node.as<Node::Row>().items;
        return !items.empty() && ends_with_script(items.back());
    }
    // An aligned node is written as its body alone.
    if (node.kind() == EquationNodeKind::Aligned) return ends_with_script(*node.as<Node::Aligned>().body);
    return false;
}

// The items of a row, one after the other. A prime is a superscript to
// LaTeX, so an item that begins with one gets an empty base of its own when
// the item before it ends with a script (x^2 followed by ').
void write_row(const Node::Row& row, std::string& out) {
    for (std::size_t i = 0; i < row.items.size(); ++i) {
        const std::size_t start = out.size();
        write_equation_latex(row.items[i], out);
        if (i > 0 && start < out.size() && out[start] == '\'' && ends_with_script(row.items[i - 1])) {
            out.insert(start, "{}");
        }
    }
}

void write_scripts(const Node::Scripts& scripts, std::string& out) {
    if (!scripts.limits) {
        // LaTeX refuses a second script on a base that already ends with
        // one ("a b^2" raised again); such a base is grouped. A prime is a
        // superscript too: it takes a superscript written directly behind
        // it, but not one that follows a subscript (x'_1^2).
        std::string base;
        write_equation_latex(*scripts.base, base);
        const bool prime_then_both =
            base.ends_with('\'') && scripts.subscript.has_value() && scripts.superscript.has_value();
        if (ends_with_script(*scripts.base) || prime_then_both) {
            out += '{';
            out += base;
            out += '}';
        } else {
            out += base;
        }
    } else {
        // LaTeX takes \limits only after a math operator; any other base is
        // made one, so that its limits still go above and below.
        std::string base;
        write_equation_latex(*scripts.base, base);
        if (is_math_operator(base)) {
            out += base;
        } else {
            out += "\\mathop{";
            out += base;
            out += '}';
        }
        out += "\\limits";
    }
    const auto write_script = [&](const Node& script) {
        if (scripts.limits) {
            write_filled(script, out);
        } else {
            write_equation_latex(script, out);
        }
    };
    if (scripts.subscript) {
        out += "_{";
        write_script(**scripts.subscript);
        out += '}';
    }
    if (scripts.superscript) {
        out += "^{";
        write_script(**scripts.superscript);
        out += '}';
    }
}

// One row or cell of an aligned array.
void write_multicolumn(const Node& node, std::string& out) {
    out += "\\multicolumn{1}{";
    out += column_letter(node);
    out += "}{\\displaystyle ";
    write_equation_latex(node, out);
    out += '}';
}

// Writes a row or cell that follows "\\" or an environment's opening.
// Both read a "[" behind them as an optional argument (and "\\" a "*" as
// its star), so such a row gets an empty group first to stay content.
void write_after_break(const Node& node, std::string_view guarded, std::string& out) {
    const std::size_t start = out.size();
    write_equation_latex(node, out);
    if (start < out.size() && guarded.find(out[start]) != std::string_view::npos) out.insert(start, "{}");
}

void write_stack(const Node::Stack& stack, std::string& out) {
    const bool aligned = std::any_of(stack.rows.begin(), stack.rows.end(), leads_left_or_right);
    out += aligned ? "\\begin{array}{c}" : "\\begin{gathered}";
    for (std::size_t i = 0; i < stack.rows.size(); ++i) {
        if (i > 0) out += "\\\\";
        if (aligned) {
            write_multicolumn(stack.rows[i], out);
        } else {
            write_after_break(stack.rows[i], i > 0 ? "[*" : "[", out);
        }
    }
    out += aligned ? "\\end{array}" : "\\end{gathered}";
}

void write_matrix(const Node::Matrix& matrix, std::string& out) {
    bool aligned = false;
    std::size_t columns = 0;
    for (const auto& row : matrix.rows) {
        columns = std::max(columns, row.size());
        aligned = aligned || std::any_of(row.begin(), row.end(), leads_left_or_right);
    }
    // amsmath's matrix environment holds at most ten columns; a wider matrix
    // takes the array form, which has a column for every cell.
    constexpr std::size_t kMatrixEnvironmentColumns = 10;
    if (columns > kMatrixEnvironmentColumns) aligned = true;
    if (aligned) {
        out += "\\begin{array}{";
        out.append(columns, 'c');
        out += '}';
    } else {
        out += "\\begin{matrix}";
    }
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        if (r > 0) out += "\\\\";
        const auto& row = matrix.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += '&';
            if (aligned) {
                write_multicolumn(row[c], out);
            } else if (r > 0 && c == 0) {
                write_after_break(row[c], "[*", out);
            } else {
                write_equation_latex(row[c], out);
            }
        }
    }
    out += aligned ? "\\end{array}" : "\\end{matrix}";
}

}  // namespace

void write_equation_latex(const EquationNode& node, std::string& out) {
    switch (node.kind()) {
        case EquationNodeKind::Empty: out += "{}"; return;
        case EquationNodeKind::Row: write_row(node.as<Node::Row>(), out); return;
        case EquationNodeKind::Text: write_text(node.as<Node::Text>().text, out); return;
        case EquationNodeKind::Binomial: {
            const auto& binomial = node.as<Node::Binomial>();
            out += binomial.small ? "\\tbinom{" : "\\binom{";
            write_equation_latex(*binomial.top, out);
            out += "}{";
            write_equation_latex(*binomial.bottom, out);
            out += '}';
            return;
        }
        case EquationNodeKind::LongDivision:
            out += "\\overline{\\smash{)}";
            write_equation_latex(*node.as<Node::LongDivision>().body, out);
            out += '}';
            return;
        case EquationNodeKind::Space: out += node.as<Node::Space>().thin ? "\\," : "\\ "; return;
        case EquationNodeKind::Fraction: {
            const auto& fraction = node.as<Node::Fraction>();
            if (fraction.small) out += "{\\scriptstyle ";
            out += "\\frac{";
            write_filled(*fraction.numerator, out);
            out += "}{";
            write_filled(*fraction.denominator, out);
            out += '}';
            if (fraction.small) out += '}';
            return;
        }
        case EquationNodeKind::Root: {
            const auto& root = node.as<Node::Root>();
            out += "\\sqrt";
            if (root.degree) {
                // A "]" of the degree would end LaTeX's optional argument
                // early; inside a group it is content.
                std::string degree;
                write_equation_latex(**root.degree, degree);
                const bool group = degree.find(']') != std::string::npos;
                out += group ? "[{" : "[";
                out += degree;
                out += group ? "}]" : "]";
            }
            out += '{';
            write_equation_latex(*root.body, out);
            out += '}';
            return;
        }
        case EquationNodeKind::Scripts: write_scripts(node.as<Node::Scripts>(), out); return;
        case EquationNodeKind::Styled: {
            const auto& styled = node.as<Node::Styled>();
            out += style_opening(styled.style);
            write_equation_latex(*styled.body, out);
            out += '}';
            return;
        }
        case EquationNodeKind::Aligned: write_equation_latex(*node.as<Node::Aligned>().body, out); return;
        case EquationNodeKind::Accent: {
            const auto& accent = node.as<Node::Accent>();
            out += accent_opening(accent.accent);
            write_equation_latex(*accent.body, out);
            out += '}';
            return;
        }
        case EquationNodeKind::Delimited: {
            const auto& delimited = node.as<Node::Delimited>();
            out += "\\left";
            out += latex_delimiter_or_function(delimited.left);
            write_equation_latex(*delimited.body, out);
            out += "\\right";
            out += latex_delimiter_or_function(delimited.right);
            return;
        }
        case EquationNodeKind::Stack: write_stack(node.as<Node::Stack>(), out); return;
        case EquationNodeKind::Matrix: write_matrix(node.as<Node::Matrix>(), out); return;
    }
}

std::string equation_to_latex(const EquationPreview& preview) {
    std::string out;
    write_equation_latex(preview.root, out);
    return out;
}

}  // namespace vt
