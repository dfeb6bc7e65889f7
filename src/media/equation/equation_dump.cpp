/*
 * Writes an equation tree as text by appending to one string that is passed down through the
 * recursion. Each node writes its opening, then its children, then its closing mark, so the
 * nesting of the brackets mirrors the nesting of the tree. Text taken from the equation is quoted
 * and escaped, which keeps it apart from the brackets and keywords of the form itself.
 */
#include "media/equation/equation_dump.hpp"

#include <fmt/format.h>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

void quote(std::string& out, std::string_view text) {
    out += '\'';
    // Text that fails the check goes through utf8_lossy first, and the escaping below works on
    // that result.
    const std::string valid = is_valid_utf8(text) ? std::string(text) : utf8_lossy(text);
    for (const char c : valid) {
        // Without the cast, a platform with signed char would see the bytes of multi-byte
        // characters as negative, and the test for controls would catch them.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", byte);
        } else {
            out += c;
        }
    }
    out += '\'';
}

// Declared ahead because dump_list and dump call each other.
void dump(std::string& out, const EquationNode& node);

void dump_list(std::string& out, const std::vector<EquationNode>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The space goes before every item but the first, so an empty list adds nothing and an
        // empty Row reads [].
        if (i > 0) {
            out += ' ';
        }
        dump(out, nodes[i]);
    }
}

void dump(std::string& out, const EquationNode& node) {
    using N = EquationNode;
    if (node.is<N::Empty>()) {
        out += "()";
    } else if (const auto* row = node.get_if<N::Row>()) {
        out += '[';
        dump_list(out, row->items);
        out += ']';
    } else if (const auto* text = node.get_if<N::Text>()) {
        quote(out, text->text);
    } else if (const auto* binomial = node.get_if<N::Binomial>()) {
        out += binomial->small ? "(binomsm " : "(binom ";
        dump(out, *binomial->top);
        out += ' ';
        dump(out, *binomial->bottom);
        out += ')';
    } else if (const auto* division = node.get_if<N::LongDivision>()) {
        out += "(longdiv ";
        dump(out, *division->body);
        out += ')';
    } else if (const auto* space = node.get_if<N::Space>()) {
        out += space->thin ? "(thinspace)" : "(space)";
    } else if (const auto* fraction = node.get_if<N::Fraction>()) {
        out += fraction->small ? "(oversm " : "(over ";
        dump(out, *fraction->numerator);
        out += ' ';
        dump(out, *fraction->denominator);
        out += ')';
    } else if (const auto* root = node.get_if<N::Root>()) {
        // The degree is written before the body: a cube root of x gives (nroot '3' 'x').
        if (root->degree) {
            out += "(nroot ";
            dump(out, **root->degree);
            out += ' ';
        } else {
            out += "(sqrt ";
        }
        dump(out, *root->body);
        out += ')';
    } else if (const auto* scripts = node.get_if<N::Scripts>()) {
        out += scripts->limits ? "(limits " : "(scripts ";
        dump(out, *scripts->base);
        // The marks _ and ^ show which slot is filled when only one is: x with superscript 2 gives
        // (scripts 'x' ^'2').
        if (scripts->subscript) {
            out += " _";
            dump(out, **scripts->subscript);
        }
        if (scripts->superscript) {
            out += " ^";
            dump(out, **scripts->superscript);
        }
        out += ')';
    } else if (const auto* styled = node.get_if<N::Styled>()) {
        out += '(';
        out += ascii_lowercase(equation_style_keyword(styled->style));
        out += ' ';
        dump(out, *styled->body);
        out += ')';
    } else if (const auto* aligned = node.get_if<N::Aligned>()) {
        out += '(';
        out += ascii_lowercase(equation_alignment_keyword(aligned->alignment));
        out += ' ';
        dump(out, *aligned->body);
        out += ')';
    } else if (const auto* accent = node.get_if<N::Accent>()) {
        out += '(';
        out += ascii_lowercase(equation_accent_keyword(accent->accent));
        out += ' ';
        dump(out, *accent->body);
        out += ')';
    } else if (const auto* delimited = node.get_if<N::Delimited>()) {
        out += "(left ";
        quote(out, delimited->left);
        out += ' ';
        quote(out, delimited->right);
        out += ' ';
        dump(out, *delimited->body);
        out += ')';
    } else if (const auto* stack = node.get_if<N::Stack>()) {
        out += "(stack";
        // The space comes before each row, so a stack without rows reads (stack).
        for (const EquationNode& line : stack->rows) {
            out += ' ';
            dump(out, line);
        }
        out += ')';
    } else if (const auto* matrix = node.get_if<N::Matrix>()) {
        out += "(matrix";
        // Braces keep the row boundaries visible when rows differ in length: (matrix {'a' 'b'}
        // {'c'}).
        for (const auto& matrix_row : matrix->rows) {
            out += " {";
            dump_list(out, matrix_row);
            out += '}';
        }
        out += ')';
    }
}

}  // namespace

std::string dump_equation_node(const EquationNode& node) {
    std::string out;
    dump(out, node);
    return out;
}

}  // namespace vt
