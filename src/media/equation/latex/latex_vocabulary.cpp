/*
 * Looks up equation words in constant tables and gives the LaTeX for them. Each lookup turns away
 * overlong input, folds the case of the rest and scans its table from the top, so table words must
 * be stored in the folded case: upper case for delimiters, lower case for the others. The LaTeX
 * writer tries function names first, then Greek letters, then operators, and spells a text out by
 * character when none match. Returned views point at string literals, not at the folded copy, so
 * they outlive the call.
 */
#include "media/equation/latex/latex_vocabulary.hpp"

#include "base/ascii.hpp"

#include <string>

namespace vt {
namespace {

// Words of these tables are short; anything longer cannot match.
constexpr std::size_t kLongestWord = 16;

constexpr std::string_view kFunctionNames[] = {
    "cos", "sin", "tan", "arccos", "arcsin", "arctan", "cosh", "sinh", "tanh", "cot", "coth", "sec", "cosec",
    "exp", "log", "ln",  "lim",    "liminf", "limsup", "min",  "max",  "gcd",  "arc", "det",  "mod",
};

// The capital column also serves mixed case: "Gamma" and "GAMMA" both give "\Gamma ".
struct GreekLetter {
    std::string_view word;
    // The space ending a command keeps a following letter out of its name: "\alpha " before "x"
    // must not become "\alphax". Plain letters such as "o" need none.
    std::string_view small;
    std::string_view capital;
};

constexpr GreekLetter kGreekLetters[] = {
    {"alpha", "\\alpha ", "A"},
    {"beta", "\\beta ", "B"},
    {"gamma", "\\gamma ", "\\Gamma "},
    {"delta", "\\delta ", "\\Delta "},
    {"epsilon", "\\epsilon ", "E"},
    {"varepsilon", "\\varepsilon ", "E"},
    {"zeta", "\\zeta ", "Z"},
    {"eta", "\\eta ", "H"},
    {"theta", "\\theta ", "\\Theta "},
    {"vartheta", "\\vartheta ", "\\Theta "},
    {"iota", "\\iota ", "I"},
    {"kappa", "\\kappa ", "K"},
    {"lambda", "\\lambda ", "\\Lambda "},
    {"mu", "\\mu ", "M"},
    {"nu", "\\nu ", "N"},
    {"xi", "\\xi ", "\\Xi "},
    {"omicron", "o", "O"},
    {"pi", "\\pi ", "\\Pi "},
    {"varpi", "\\varpi ", "\\Pi "},
    {"rho", "\\rho ", "P"},
    {"varrho", "\\varrho ", "P"},
    {"sigma", "\\sigma ", "\\Sigma "},
    {"varsigma", "\\varsigma ", "\\Sigma "},
    {"tau", "\\tau ", "T"},
    {"upsilon", "\\upsilon ", "\\Upsilon "},
    {"phi", "\\phi ", "\\Phi "},
    {"varphi", "\\varphi ", "\\Phi "},
    {"chi", "\\chi ", "X"},
    {"psi", "\\psi ", "\\Psi "},
    {"omega", "\\omega ", "\\Omega "},
};

struct WordLatex {
    std::string_view word;
    std::string_view latex;
};

// Greek words repeated here are reached in the writer only after the Greek table, which therefore
// decides "MU" as "M"; a direct lookup here gives "\mu ". The writer compares "\sum ", "\prod "
// and "\int " exactly, space included, to decide whether \limits may follow without a \mathop
// wrapper.
constexpr WordLatex kOperators[] = {
    {"mu", "\\mu "},       {"times", "\\times "},     {"pi", "\\pi "},     {"union", "\\cup "},
    {"pm", "\\pm "},       {"lambda", "\\lambda "},   {"le", "\\leq "},    {"approx", "\\approx "},
    {"ge", "\\geq "},      {"epsilon", "\\epsilon "}, {"in", "\\in "},     {"partial", "\\partial "},
    {"rho", "\\rho "},     {"dotslow", "\\ldots "},   {"phi", "\\phi "},   {"infinity", "\\infty "},
    {"div", "\\div "},     {"dotsaxis", "\\cdots "},  {"sum", "\\sum "},   {"dotsvert", "\\vdots "},
    {"int", "\\int "},     {"dotsdiag", "\\ddots "},  {"inf", "\\infty "}, {"plusminus", "\\pm "},
    {"leq", "\\leq "},     {"intersect", "\\cap "},   {"geq", "\\geq "},   {"alpha", "\\alpha "},
    {"neq", "\\neq "},     {"gamma", "\\gamma "},     {"beta", "\\beta "}, {"delta", "\\delta "},
    {"cdot", "\\cdot "},   {"theta", "\\theta "},     {"prod", "\\prod "}, {"sigma", "\\sigma "},
    {"omega", "\\omega "},
};

// The writer appends these directly after \left or \right, so every entry must be a delimiter
// LaTeX accepts there.
constexpr WordLatex kDelimiters[] = {
    {"(", "("},
    {")", ")"},
    {"[", "["},
    {"]", "]"},
    {"/", "/"},
    {"{", "\\{"},
    {"}", "\\}"},
    {"LINE", "|"},
    {"DLINE", "\\|"},
    {"LANGLE", "\\langle "},
    {"RANGLE", "\\rangle "},
    {"LCEIL", "\\lceil "},
    {"RCEIL", "\\rceil "},
    {"LFLOOR", "\\lfloor "},
    {"RFLOOR", "\\rfloor "},
    {"LBRACE", "\\{"},
    {"RBRACE", "\\}"},
    {"", "."},
};

}  // namespace

bool is_latex_function_name(std::string_view text) {
    // Lengths are in bytes. Returning here avoids copying a long text, but a table word longer
    // than the limit could never match.
    if (text.size() > kLongestWord) return false;
    const std::string folded = ascii_lowercase(text);
    for (std::string_view name : kFunctionNames) {
        // Only the comparison is folded; the writer keeps the caller's spelling, so "Sin" becomes
        // \operatorname{Sin}.
        if (folded == name) return true;
    }
    return false;
}

std::optional<std::string_view> latex_greek_letter(std::string_view word) {
    if (word.size() > kLongestWord) return std::nullopt;
    const std::string folded = ascii_lowercase(word);
    for (const GreekLetter& letter : kGreekLetters) {
        if (folded != letter.word) continue;
        // A match holds ASCII letters only, so any difference from the
        // folded form is an upper-case letter.
        return folded == word ? letter.small : letter.capital;
    }
    return std::nullopt;
}

std::optional<std::string_view> latex_operator_symbol(std::string_view word) {
    if (word.size() > kLongestWord) return std::nullopt;
    const std::string folded = ascii_lowercase(word);
    for (const WordLatex& op : kOperators) {
        if (folded == op.word) return op.latex;
    }
    return std::nullopt;
}

std::string_view latex_delimiter_or_function(std::string_view delimiter) {
    if (delimiter.size() > kLongestWord) return ".";
    const std::string folded = ascii_uppercase(delimiter);
    for (const WordLatex& entry : kDelimiters) {
        if (folded == entry.word) return entry.latex;
    }
    // A delimiter is always returned because LaTeX needs one after both \left and \right, even
    // when nothing is to be drawn.
    return ".";
}

}  // namespace vt
