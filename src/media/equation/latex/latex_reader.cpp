/*
 * Turns LaTeX math into equation source by recursive descent over decoded characters, and wraps
 * text outside its subset with encode_latexhex instead. latex_equation_source starts the
 * conversion; a sequence loop asks for one piece after another, and a piece that starts with a
 * backslash is looked up in a command table that picks the routine for its arguments. The routines
 * share one LatexReader, whose position moves past what they have read and whose two counters
 * bound the recursion. An empty optional means refusal and is passed up through the callers, so no
 * partly converted text comes out.
 */
#include "media/equation/latex/latex_reader.hpp"

#include <utility>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "media/equation/latex/latex_vocabulary.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

// The state of one conversion.
struct LatexReader {
    std::u32string chars;      // the LaTeX text, one entry per character
    std::size_t position = 0;  // index of the next character
    // Raised on entry to a sequence or environment and lowered only when it closes. A refusal
    // leaves it raised, which has no effect because the callers give up too.
    std::size_t depth = 0;     // open groups and environments
    // Arguments without braces open no group, so \hat\hat\hat x nests without raising depth; this
    // second counter bounds such recursion.
    std::size_t pieces = 0;    // pieces being converted, one inside the other
};

// A converted piece of equation source; none when the input leaves the subset.
using Piece = std::optional<std::string>;

// Converts pieces until the terminator (consumed) or, without one, until the
// end of the input.
Piece latex_to_equation_source(LatexReader& reader, std::optional<char32_t> terminator);
// One command, character or construct.
Piece convert_latex_command(LatexReader& reader);
// The rest of a \begin construct.
Piece convert_latex_environment(LatexReader& reader);
// A braced group or a single piece.
Piece convert_latex_argument(LatexReader& reader);
// The literal text of a braced argument that holds no backslash and no "{".
std::optional<std::u32string> read_latex_raw_argument(LatexReader& reader);
void skip_latex_whitespace(LatexReader& reader);
// "SQRT { body }" or "NROOT { degree } { body }".
std::string latex_root_source(const std::optional<std::string>& degree, std::string_view body);
// One character of the argument of \text: whitespace gives "~".
std::string latex_text_char(char32_t character);
// True when every character of an array column specification is "c".
bool centered_column_spec(std::u32string_view spec);

bool at_end(const LatexReader& r) { return r.position >= r.chars.size(); }

// Pieces never begin or end with whitespace (it is skipped before each one
// and \text turns it into "~"), so the only whitespace at the ends of a
// sequence's output is the blanks put between pieces.
std::string trim_blanks(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Text of blanks only does occur: \! converts to an empty piece and the sequence loop adds a
    // blank after it, so {\!} ends up empty. For \!x the blanks on both sides go and x is left.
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
    // Unicode encodes these seven capitals among the Letterlike Symbols and leaves their slots in
    // the mathematical alphabet unassigned, so they must be handled before the offset arithmetic
    // below. That arithmetic takes B to 0x1D538 + 1 = 0x1D539, but would take C to an empty slot.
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
    if (is_ascii_upper(c)) return 0x1D538 + (c - 'A');
    if (is_ascii_lower(c)) return 0x1D552 + (c - 'a');
    if (is_ascii_digit(c)) return 0x1D7D8 + (c - '0');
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

// The outer braces make the fraction one primary. Scripts bind tighter than OVER, so without them
// the 2 in \frac{a}{b}^2 would attach to b alone; with them the output is { { a } OVER { b } } ^ {
// 2 }.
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

// The degree runs to the first ] at its own level; a ] inside braces belongs to the inner
// sequence. So \sqrt[3]{x} gives NROOT { 3 } { x }, and an empty [] still counts as a degree.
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
        // The blank keeps the tokenizer from joining the characters into one word, so a text such
        // as OVER is not read as a keyword. \text{if x} gives FUNC { i f ~ x }.
        if (i > 0) inner += ' ';
        inner += latex_text_char((*raw)[i]);
    }
    return keyword_group("FUNC", inner);
}

// The characters come out as one braced group, so a script after it applies to the whole group.
// The argument needs its braces, and one character without a double-struck form, even a blank,
// refuses the conversion.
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

// A span other than 1 is refused, since the output is only an alignment keyword and a group.
// \multicolumn{1}{r}{x} gives ALIGNR { x }, while a column such as |c| is refused.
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

// What a command after a backslash turns into.
enum class CommandAction {
    Word,          // the word itself
    Delimiter,     // the word, then the delimiter that follows
    Fraction,      // two arguments around the word
    Binomial,      // BINOM and two arguments
    Root,          // SQRT or, with an optional [degree], NROOT
    Style,         // the word before the braced argument
    Text,          // FUNC and the raw argument's characters
    Accent,        // the braced argument before the word
    DoubleStruck,  // the characters of the raw argument, double-struck
    Multicolumn,   // the alignment keyword of a one-column span
    Environment,   // a \begin construct up to its \end
    Refused,       // never converted
    Function,      // the word (FUNC) before the command's own name
};

struct LatexCommand {
    std::string_view name;  // after the backslash, compared with its case
    CommandAction action;
    // Empty where the action needs no word from the table, and for Word rows such as \limits,
    // which add only a blank to the output.
    std::string_view word;
};

// Rows are searched before the Greek and operator vocabularies, so a name listed here takes this
// row's action. Names that are not letters are one character long, which is all convert_command
// reads for them.
constexpr LatexCommand kLatexCommands[] = {
    {" ", CommandAction::Word, "~"},
    {"quad", CommandAction::Word, "~"},
    {"qquad", CommandAction::Word, "~"},
    {",", CommandAction::Word, "`"},
    {":", CommandAction::Word, "`"},
    {";", CommandAction::Word, "`"},
    {"!", CommandAction::Word, ""},
    {"limits", CommandAction::Word, ""},
    {"nolimits", CommandAction::Word, ""},
    {"displaystyle", CommandAction::Word, ""},
    {"textstyle", CommandAction::Word, ""},
    {"\\", CommandAction::Word, "#"},
    {"{", CommandAction::Word, "LBRACE"},
    {"lbrace", CommandAction::Word, "LBRACE"},
    {"}", CommandAction::Word, "RBRACE"},
    {"rbrace", CommandAction::Word, "RBRACE"},
    {"|", CommandAction::Word, "DLINE"},
    {"Vert", CommandAction::Word, "DLINE"},
    {"lVert", CommandAction::Word, "DLINE"},
    {"rVert", CommandAction::Word, "DLINE"},
    {"vert", CommandAction::Word, "LINE"},
    {"lvert", CommandAction::Word, "LINE"},
    {"rvert", CommandAction::Word, "LINE"},
    {"langle", CommandAction::Word, "LANGLE"},
    {"rangle", CommandAction::Word, "RANGLE"},
    {"lceil", CommandAction::Word, "LCEIL"},
    {"rceil", CommandAction::Word, "RCEIL"},
    {"lfloor", CommandAction::Word, "LFLOOR"},
    {"rfloor", CommandAction::Word, "RFLOOR"},
    {"left", CommandAction::Delimiter, "LEFT"},
    {"right", CommandAction::Delimiter, "RIGHT"},
    {"frac", CommandAction::Fraction, "OVER"},
    {"dfrac", CommandAction::Fraction, "OVER"},
    {"tfrac", CommandAction::Fraction, "OVER"},
    {"binom", CommandAction::Binomial, ""},
    {"dbinom", CommandAction::Binomial, ""},
    {"tbinom", CommandAction::Binomial, ""},
    {"sqrt", CommandAction::Root, ""},
    {"mathbf", CommandAction::Style, "BOLD"},
    {"boldsymbol", CommandAction::Style, "BOLD"},
    {"mathit", CommandAction::Style, "ITAL"},
    {"mathrm", CommandAction::Style, "FUNC"},
    {"operatorname", CommandAction::Style, "FUNC"},
    {"underline", CommandAction::Style, "UNDERLINE"},
    {"overline", CommandAction::Style, "OVERLINE"},
    {"phantom", CommandAction::Style, "PHANTOM"},
    {"text", CommandAction::Text, ""},
    {"hat", CommandAction::Accent, "HAT"},
    {"widehat", CommandAction::Accent, "HAT"},
    {"tilde", CommandAction::Accent, "TILDE"},
    {"widetilde", CommandAction::Accent, "TILDE"},
    {"bar", CommandAction::Accent, "BAR"},
    {"vec", CommandAction::Accent, "VEC"},
    {"dot", CommandAction::Accent, "DOT"},
    {"ddot", CommandAction::Accent, "DDOT"},
    {"dddot", CommandAction::Accent, "DDDOT"},
    {"acute", CommandAction::Accent, "ACUTE"},
    {"grave", CommandAction::Accent, "GRAVE"},
    {"breve", CommandAction::Accent, "BREVE"},
    {"check", CommandAction::Accent, "CHECK"},
    {"mathbb", CommandAction::DoubleStruck, ""},
    {"multicolumn", CommandAction::Multicolumn, ""},
    {"begin", CommandAction::Environment, ""},
    {"end", CommandAction::Refused, ""},
    {"pm", CommandAction::Word, "plusminus"},
    {"mp", CommandAction::Word, "\u2213"},
    {"le", CommandAction::Word, "leq"},
    {"leq", CommandAction::Word, "leq"},
    {"ge", CommandAction::Word, "geq"},
    {"geq", CommandAction::Word, "geq"},
    {"ne", CommandAction::Word, "neq"},
    {"neq", CommandAction::Word, "neq"},
    {"cup", CommandAction::Word, "union"},
    {"cap", CommandAction::Word, "intersect"},
    {"cdot", CommandAction::Word, "cdot"},
    {"infty", CommandAction::Word, "infinity"},
    {"cdots", CommandAction::Word, "dotsaxis"},
    {"ldots", CommandAction::Word, "dotslow"},
    {"vdots", CommandAction::Word, "dotsvert"},
    {"ddots", CommandAction::Word, "dotsdiag"},
    {"sin", CommandAction::Function, "FUNC"},
    {"cos", CommandAction::Function, "FUNC"},
    {"tan", CommandAction::Function, "FUNC"},
    {"log", CommandAction::Function, "FUNC"},
    {"ln", CommandAction::Function, "FUNC"},
    {"exp", CommandAction::Function, "FUNC"},
    {"lim", CommandAction::Function, "FUNC"},
    {"max", CommandAction::Function, "FUNC"},
    {"min", CommandAction::Function, "FUNC"},
    {"det", CommandAction::Function, "FUNC"},
    {"sinh", CommandAction::Function, "FUNC"},
    {"cosh", CommandAction::Function, "FUNC"},
};

const LatexCommand* find_latex_command(std::string_view name) {
    for (const LatexCommand& command : kLatexCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// The command after a backslash.
Piece convert_command(LatexReader& r) {
    if (at_end(r)) return std::nullopt;
    std::string name;
    // A run of ASCII letters is taken whole: \sinx is looked up as sinx, not as sin followed by x.
    // Any other character is a name by itself, so \,x is a thin space and then x.
    if (is_ascii_letter(r.chars[r.position])) {
        while (!at_end(r) && is_ascii_letter(r.chars[r.position])) {
            name += static_cast<char>(r.chars[r.position]);
            ++r.position;
        }
    } else {
        append_utf8(name, r.chars[r.position]);
        ++r.position;
    }

    const LatexCommand* command = find_latex_command(name);
    if (!command) {
        if (latex_greek_letter(name) || latex_operator_symbol(name)) return name;
        return std::nullopt;
    }
    switch (command->action) {
        case CommandAction::Word: return std::string(command->word);
        // The delimiter may be a plain character or a command of its own, so it goes through the
        // general piece reader: \left( gives LEFT ( and \left\{ gives LEFT LBRACE.
        case CommandAction::Delimiter: {
            Piece delimiter = convert_latex_command(r);
            if (!delimiter) return std::nullopt;
            return std::string(command->word) + " " + *delimiter;
        }
        case CommandAction::Fraction: return convert_fraction(r, command->word);
        case CommandAction::Binomial: return convert_binomial(r);
        case CommandAction::Root: return convert_root(r);
        case CommandAction::Style: {
            Piece body = convert_latex_argument(r);
            if (!body) return std::nullopt;
            return keyword_group(command->word, *body);
        }
        case CommandAction::Text: return convert_text(r);
        // The accent word follows its operand in equation source, and the braces make it cover all
        // of the operand: \hat{ab} gives { a b } HAT.
        case CommandAction::Accent: {
            Piece body = convert_latex_argument(r);
            if (!body) return std::nullopt;
            return postfix_group(*body, command->word);
        }
        case CommandAction::DoubleStruck: return convert_double_struck(r);
        case CommandAction::Multicolumn: return convert_multicolumn(r);
        case CommandAction::Environment: return convert_latex_environment(r);
        case CommandAction::Refused: return std::nullopt;
        // The command's name is itself the argument, so \sin gives FUNC { sin }; what follows it
        // is left for the next piece.
        case CommandAction::Function: return keyword_group(command->word, name);
    }
    return std::nullopt;
}

void skip_latex_whitespace(LatexReader& r) {
    while (!at_end(r) && is_white_space(r.chars[r.position])) ++r.position;
}

// A blank after each piece keeps neighbours apart as tokens, so ab becomes a b and 12 becomes 1 2.
// The result has no braces around it; callers add those they need.
Piece latex_to_equation_source(LatexReader& r, std::optional<char32_t> terminator) {
    if (r.depth >= kLatexDepthLimit) return std::nullopt;
    ++r.depth;
    std::string out;
    for (;;) {
        skip_latex_whitespace(r);
        if (at_end(r)) {
            // Running out of input is a normal end only for the outermost sequence; an unclosed {
            // or [ is refused.
            if (terminator) return std::nullopt;
            break;
        }
        const char32_t next = r.chars[r.position];
        if (terminator && next == *terminator) {
            ++r.position;
            break;
        }
        // A closing brace that ends this sequence was taken just above, so one seen here has no
        // partner at this level, as in [3}.
        if (next == U'}') return std::nullopt;
        Piece piece = convert_latex_command(r);
        if (!piece) return std::nullopt;
        out += *piece;
        out += ' ';
    }
    --r.depth;
    return trim_blanks(std::move(out));
}

Piece convert_one_piece(LatexReader& r);

// The nesting count goes down again on refusal as well as success, so it measures how deep pieces
// are nested, not how many were read.
Piece convert_latex_command(LatexReader& r) {
    if (r.pieces >= kLatexPieceNestingLimit) return std::nullopt;
    ++r.pieces;
    Piece piece = convert_one_piece(r);
    --r.pieces;
    return piece;
}

Piece convert_one_piece(LatexReader& r) {
    // \left and \right call in straight after their name, so blanks before the delimiter are still
    // there.
    skip_latex_whitespace(r);
    if (at_end(r)) return std::nullopt;
    const char32_t c = r.chars[r.position++];
    switch (c) {
        case U'\\': return convert_command(r);
        case U'^':
        // A script takes one argument: x^12 gives x ^ { 1 } 2, while x^{12} gives x ^ { 1 2 }.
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
        // The tokenizer would read a bare # as a row separator, which LaTeX writes as \\, so it is
        // refused along with $ and a closing brace found where a piece should start.
        case U'}':
        case U'#':
        case U'$': return std::nullopt;
        case U'~': return "~";
        // The text is dropped up to the line break, which stays in the input and is later skipped
        // as whitespace.
        case U'%':
            while (!at_end(r) && r.chars[r.position] != U'\n') ++r.position;
            return "";
        default: return utf8_of(c);
    }
}

// A braced group comes back without its braces because callers write their own, so {x} and x give
// the same result. Without a brace one piece is taken: \frac12 reads 1 as the top and 2 as the
// bottom.
Piece convert_latex_argument(LatexReader& r) {
    skip_latex_whitespace(r);
    if (!at_end(r) && r.chars[r.position] == U'{') {
        ++r.position;
        return latex_to_equation_source(r, U'}');
    }
    return convert_latex_command(r);
}

// The position moves only on success, to just after the closing brace. An inner { refuses the
// argument, so the first } found is the matching one.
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

Piece convert_latex_environment(LatexReader& r) {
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

    // Environments count against the same limit as groups, so mixing the two cannot nest deeper
    // than either alone.
    if (r.depth >= kLatexDepthLimit) return std::nullopt;
    ++r.depth;
    std::string body;
    for (;;) {
        skip_latex_whitespace(r);
        if (at_end(r)) return std::nullopt;
        // \end has to be caught before the piece reader sees it, because the command table refuses
        // it. With fewer than four characters left, substr gives a shorter view that compares
        // unequal.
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

    // The body keeps a blank after its last piece, which makes no token. For
    // \begin{pmatrix}a&b\\c&d\end{pmatrix} the cells and separators read a & b # c & d, set
    // between LEFT ( MATRIX and RIGHT ).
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

// An empty specification would pass this loop, so the caller tests for it first.
bool centered_column_spec(std::u32string_view spec) {
    for (char32_t c : spec) {
        if (c != U'c') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> convert_latex_to_source(std::string_view latex) {
    // A text of exactly the limit is refused too; the size must stay below it.
    if (latex.size() >= kLatexConversionByteLimit) return std::nullopt;
    auto scalars = utf8_to_scalars(latex);
    if (!scalars) scalars = utf8_to_scalars(utf8_lossy(latex));
    if (!scalars) return std::nullopt;
    LatexReader reader{std::move(*scalars), 0, 0, 0};
    return latex_to_equation_source(reader, std::nullopt);
}

std::string latex_equation_source(std::string_view latex) {
    // Repairing first gives the conversion and the LATEXHEX fallback the same text, so for invalid
    // input the fallback keeps the repaired characters rather than the bytes passed in.
    const std::string text = is_valid_utf8(latex) ? std::string(latex) : utf8_lossy(latex);
    if (auto source = convert_latex_to_source(text)) return std::move(*source);
    return encode_latexhex(text);
}

}  // namespace vt
