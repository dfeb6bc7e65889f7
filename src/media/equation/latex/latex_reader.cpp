#include "media/equation/latex/latex_reader.hpp"

#include <utility>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "media/equation/latex/latex_vocabulary.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

using Piece = std::optional<std::string>;

bool at_end(const LatexReader& r) { return r.position >= r.chars.size(); }

// Pieces never begin or end with whitespace (it is skipped before each one
// and \text turns it into "~"), so the only whitespace at the ends of a
// sequence's output is the blanks put between pieces.
std::string trim_blanks(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// "{} { {} }": a keyword and a braced argument.
std::string keyword_group(std::string_view keyword, const std::string& argument) {
    std::string out(keyword);
    out += " { ";
    out += argument;
    out += " }";
    return out;
}

// "{ {} } {}": a braced argument followed by a postfix keyword.
std::string postfix_group(const std::string& argument, std::string_view keyword) {
    std::string out = "{ ";
    out += argument;
    out += " } ";
    out += keyword;
    return out;
}

// The double-struck form of one character of a \mathbb argument.
std::optional<char32_t> double_struck(char32_t c) {
    switch (c) {
        case 'C': return 0x2102;
        case 'H': return 0x210D;
        case 'N': return 0x2115;
        case 'P': return 0x2119;
        case 'Q': return 0x211A;
        case 'R': return 0x211D;
        case 'Z': return 0x2124;
        default: break;
    }
    if (c >= 'A' && c <= 'Z') return 0x1D538 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 0x1D552 + (c - 'a');
    if (c >= '0' && c <= '9') return 0x1D7D8 + (c - '0');
    return std::nullopt;
}

struct Environment {
    std::u32string_view name;
    std::string_view left;  // delimiters of a LEFT ... MATRIX ... RIGHT form
    std::string_view right;
};

constexpr Environment kDelimitedEnvironments[] = {
    {U"matrix", ".", "."},          {U"aligned", ".", "."},           {U"pmatrix", "(", ")"},
    {U"bmatrix", "[", "]"},         {U"Bmatrix", "LBRACE", "RBRACE"}, {U"vmatrix", "LINE", "LINE"},
    {U"Vmatrix", "DLINE", "DLINE"}, {U"cases", "LBRACE", "."},
};

Piece convert_fraction(LatexReader& r, std::string_view keyword_between) {
    Piece top = convert_latex_argument(r);
    if (!top) return std::nullopt;
    Piece bottom = convert_latex_argument(r);
    if (!bottom) return std::nullopt;
    std::string out = "{ { ";
    out += *top;
    out += " } ";
    out += keyword_between;
    out += " { ";
    out += *bottom;
    out += " } }";
    return out;
}

Piece convert_binomial(LatexReader& r) {
    Piece top = convert_latex_argument(r);
    if (!top) return std::nullopt;
    Piece bottom = convert_latex_argument(r);
    if (!bottom) return std::nullopt;
    return "BINOM { " + *top + " } { " + *bottom + " }";
}

Piece convert_root(LatexReader& r) {
    skip_latex_whitespace(r);
    std::optional<std::string> degree;
    if (!at_end(r) && r.chars[r.position] == U'[') {
        ++r.position;
        degree = latex_to_equation_source(r, U']');
        if (!degree) return std::nullopt;
    }
    Piece body = convert_latex_argument(r);
    if (!body) return std::nullopt;
    return latex_root_source(degree, *body);
}

Piece convert_text(LatexReader& r) {
    auto raw = read_latex_raw_argument(r);
    if (!raw) return std::nullopt;
    std::string inner;
    for (std::size_t i = 0; i < raw->size(); ++i) {
        if (i > 0) inner += ' ';
        inner += latex_text_char((*raw)[i]);
    }
    return keyword_group("FUNC", inner);
}

Piece convert_double_struck(LatexReader& r) {
    auto raw = read_latex_raw_argument(r);
    if (!raw) return std::nullopt;
    std::string out = "{";
    for (char32_t c : *raw) {
        auto letter = double_struck(c);
        if (!letter) return std::nullopt;
        append_utf8(out, *letter);
        out += ' ';
    }
    out += '}';
    return out;
}

Piece convert_multicolumn(LatexReader& r) {
    auto span = read_latex_raw_argument(r);
    if (!span || trim_white_space(*span) != U"1") return std::nullopt;
    auto align = read_latex_raw_argument(r);
    if (!align) return std::nullopt;
    const std::u32string_view letter = trim_white_space(*align);
    std::string_view keyword;
    if (letter == U"l") {
        keyword = "ALIGNL";
    } else if (letter == U"c") {
        keyword = "ALIGNC";
    } else if (letter == U"r") {
        keyword = "ALIGNR";
    } else {
        return std::nullopt;
    }
    Piece body = convert_latex_argument(r);
    if (!body) return std::nullopt;
    return keyword_group(keyword, *body);
}

// The command after a backslash.
Piece convert_command(LatexReader& r) {
    if (at_end(r)) return std::nullopt;
    std::string name;
    if (is_ascii_letter(r.chars[r.position])) {
        while (!at_end(r) && is_ascii_letter(r.chars[r.position])) {
            name += static_cast<char>(r.chars[r.position]);
            ++r.position;
        }
    } else {
        append_utf8(name, r.chars[r.position]);
        ++r.position;
    }

    if (name == " " || name == "quad" || name == "qquad") return "~";
    if (name == "," || name == ":" || name == ";") return "`";
    if (name == "!" || name == "limits" || name == "nolimits" || name == "displaystyle" || name == "textstyle") {
        return "";
    }
    if (name == "\\") return "#";
    if (name == "{" || name == "lbrace") return "LBRACE";
    if (name == "}" || name == "rbrace") return "RBRACE";
    if (name == "|" || name == "Vert" || name == "lVert" || name == "rVert") return "DLINE";
    if (name == "vert" || name == "lvert" || name == "rvert") return "LINE";
    if (name == "langle" || name == "rangle" || name == "lceil" || name == "rceil" || name == "lfloor" ||
        name == "rfloor") {
        return ascii_uppercase(name);
    }
    if (name == "left" || name == "right") {
        Piece delimiter = convert_latex_command(r);
        if (!delimiter) return std::nullopt;
        return (name == "left" ? "LEFT " : "RIGHT ") + *delimiter;
    }
    if (name == "frac" || name == "dfrac" || name == "tfrac") return convert_fraction(r, "OVER");
    if (name == "binom" || name == "dbinom" || name == "tbinom") return convert_binomial(r);
    if (name == "sqrt") return convert_root(r);

    std::string_view style;
    if (name == "mathbf" || name == "boldsymbol") style = "BOLD";
    if (name == "mathit") style = "ITAL";
    if (name == "mathrm" || name == "operatorname") style = "FUNC";
    if (name == "underline") style = "UNDERLINE";
    if (name == "overline") style = "OVERLINE";
    if (name == "phantom") style = "PHANTOM";
    if (!style.empty()) {
        Piece body = convert_latex_argument(r);
        if (!body) return std::nullopt;
        return keyword_group(style, *body);
    }
    if (name == "text") return convert_text(r);

    std::string accent;
    if (name == "hat" || name == "widehat") accent = "HAT";
    if (name == "tilde" || name == "widetilde") accent = "TILDE";
    if (name == "bar" || name == "vec" || name == "dot" || name == "ddot" || name == "dddot" || name == "acute" ||
        name == "grave" || name == "breve" || name == "check") {
        accent = ascii_uppercase(name);
    }
    if (!accent.empty()) {
        Piece body = convert_latex_argument(r);
        if (!body) return std::nullopt;
        return postfix_group(*body, accent);
    }

    if (name == "mathbb") return convert_double_struck(r);
    if (name == "multicolumn") return convert_multicolumn(r);
    if (name == "begin") return convert_latex_environment(r);
    if (name == "end") return std::nullopt;

    if (name == "pm") return "plusminus";
    if (name == "mp") return utf8_of(0x2213);
    if (name == "le" || name == "leq") return "leq";
    if (name == "ge" || name == "geq") return "geq";
    if (name == "ne" || name == "neq") return "neq";
    if (name == "cup") return "union";
    if (name == "cap") return "intersect";
    if (name == "cdot") return "cdot";
    if (name == "infty") return "infinity";
    if (name == "cdots") return "dotsaxis";
    if (name == "ldots") return "dotslow";
    if (name == "vdots") return "dotsvert";
    if (name == "ddots") return "dotsdiag";
    for (std::string_view function :
         {"sin", "cos", "tan", "log", "ln", "exp", "lim", "max", "min", "det", "sinh", "cosh"}) {
        if (name == function) return keyword_group("FUNC", name);
    }
    if (latex_greek_letter(name) || latex_operator_symbol(name)) return name;
    return std::nullopt;
}

}  // namespace

void skip_latex_whitespace(LatexReader& r) {
    while (!at_end(r) && is_white_space(r.chars[r.position])) ++r.position;
}

std::optional<std::string> latex_to_equation_source(LatexReader& r, std::optional<char32_t> terminator) {
    if (r.depth >= kLatexDepthLimit) return std::nullopt;
    ++r.depth;
    std::string out;
    for (;;) {
        skip_latex_whitespace(r);
        if (at_end(r)) {
            if (terminator) return std::nullopt;
            break;
        }
        const char32_t next = r.chars[r.position];
        if (terminator && next == *terminator) {
            ++r.position;
            break;
        }
        if (next == U'}') return std::nullopt;
        Piece piece = convert_latex_command(r);
        if (!piece) return std::nullopt;
        out += *piece;
        out += ' ';
    }
    --r.depth;
    return trim_blanks(std::move(out));
}

namespace {

Piece convert_one_piece(LatexReader& r);

}  // namespace

std::optional<std::string> convert_latex_command(LatexReader& r) {
    if (r.pieces >= kLatexPieceNestingLimit) return std::nullopt;
    ++r.pieces;
    Piece piece = convert_one_piece(r);
    --r.pieces;
    return piece;
}

namespace {

Piece convert_one_piece(LatexReader& r) {
    skip_latex_whitespace(r);
    if (at_end(r)) return std::nullopt;
    const char32_t c = r.chars[r.position++];
    switch (c) {
        case U'\\': return convert_command(r);
        case U'^':
        case U'_': {
            Piece argument = convert_latex_argument(r);
            if (!argument) return std::nullopt;
            return keyword_group(c == U'^' ? "^" : "_", *argument);
        }
        case U'{': {
            Piece group = latex_to_equation_source(r, U'}');
            if (!group) return std::nullopt;
            return "{ " + *group + " }";
        }
        case U'}':
        case U'#':
        case U'$': return std::nullopt;
        case U'~': return "~";
        case U'%':
            while (!at_end(r) && r.chars[r.position] != U'\n') ++r.position;
            return "";
        default: return utf8_of(c);
    }
}

}  // namespace

std::optional<std::string> convert_latex_argument(LatexReader& r) {
    skip_latex_whitespace(r);
    if (!at_end(r) && r.chars[r.position] == U'{') {
        ++r.position;
        return latex_to_equation_source(r, U'}');
    }
    return convert_latex_command(r);
}

std::optional<std::u32string> read_latex_raw_argument(LatexReader& r) {
    skip_latex_whitespace(r);
    if (at_end(r) || r.chars[r.position] != U'{') return std::nullopt;
    const std::size_t start = r.position + 1;
    for (std::size_t i = start; i < r.chars.size(); ++i) {
        const char32_t c = r.chars[i];
        if (c == U'}') {
            r.position = i + 1;
            return r.chars.substr(start, i - start);
        }
        if (c == U'\\' || c == U'{') return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> convert_latex_environment(LatexReader& r) {
    auto name = read_latex_raw_argument(r);
    if (!name) return std::nullopt;
    const Environment* delimited = nullptr;
    for (const Environment& env : kDelimitedEnvironments) {
        if (*name == env.name) delimited = &env;
    }
    const bool is_array = *name == U"array";
    const bool is_gathered = *name == U"gathered";
    if (!delimited && !is_array && !is_gathered) return std::nullopt;
    if (is_array) {
        auto spec = read_latex_raw_argument(r);
        // A specification of "c" only has as many bytes as characters.
        if (!spec || spec->empty() || spec->size() > kLatexArraySpecLimit || !centered_column_spec(*spec)) {
            return std::nullopt;
        }
    }

    if (r.depth >= kLatexDepthLimit) return std::nullopt;
    ++r.depth;
    std::string body;
    for (;;) {
        skip_latex_whitespace(r);
        if (at_end(r)) return std::nullopt;
        if (std::u32string_view(r.chars).substr(r.position, 4) == U"\\end") {
            r.position += 4;
            auto end_name = read_latex_raw_argument(r);
            if (!end_name || *end_name != *name) return std::nullopt;
            --r.depth;
            break;
        }
        Piece piece = convert_latex_command(r);
        if (!piece) return std::nullopt;
        body += *piece;
        body += ' ';
    }

    if (is_gathered) return keyword_group("STACK", body);
    if (is_array) return keyword_group("MATRIX", body);
    std::string out = "LEFT ";
    out += delimited->left;
    out += " MATRIX { ";
    out += body;
    out += " } RIGHT ";
    out += delimited->right;
    return out;
}

std::string latex_root_source(const std::optional<std::string>& degree, std::string_view body) {
    std::string out;
    if (degree) {
        out = "NROOT { ";
        out += *degree;
        out += " } { ";
    } else {
        out = "SQRT { ";
    }
    out += body;
    out += " }";
    return out;
}

std::string latex_text_char(char32_t character) {
    if (is_white_space(character)) return "~";
    return utf8_of(character);
}

bool centered_column_spec(std::u32string_view spec) {
    for (char32_t c : spec) {
        if (c != U'c') return false;
    }
    return true;
}

std::optional<std::string> convert_latex_to_source(std::string_view latex) {
    if (latex.size() >= kLatexConversionByteLimit) return std::nullopt;
    auto scalars = utf8_to_scalars(latex);
    if (!scalars) scalars = utf8_to_scalars(utf8_lossy(latex));
    if (!scalars) return std::nullopt;
    LatexReader reader{std::move(*scalars), 0, 0, 0};
    return latex_to_equation_source(reader, std::nullopt);
}

std::string latex_equation_source(std::string_view latex) {
    const std::string text = is_valid_utf8(latex) ? std::string(latex) : utf8_lossy(latex);
    if (auto source = convert_latex_to_source(text)) return std::move(*source);
    return encode_latexhex(text);
}

}  // namespace vt
