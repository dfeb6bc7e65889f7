/*
 * Checks the word lookups that turn equation vocabulary into LaTeX. The Greek and operator lookups
 * return an optional text, empty when the word is unknown; the function name lookup answers yes or
 * no; the delimiter lookup has an answer for every row, with "." where nothing matches. All of
 * them compare whole words, and they differ in what upper case means. Answers that are commands
 * spelled in letters end in a space, so that a letter written after them cannot run into the
 * command name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "media/equation/latex/latex_vocabulary.hpp"

namespace vt {
namespace {

using Answer = std::optional<std::string_view>;

// A name must match from end to end: "si" is too short, "sinx" too long, and "sin " fails on its
// trailing space. Case is folded first, so "ArcTan" is found as arctan.
TEST(LatexVocabulary, FunctionNamesFoldAsciiCase) {
    for (std::string_view name :
         {"cos",  "sin", "tan",   "arccos", "arcsin", "arctan", "cosh", "sinh",   "tanh",   "cot",
          "coth", "sec", "cosec", "exp",    "log",    "ln",     "lim",  "liminf", "limsup", "min",
          "max",  "gcd", "arc",   "det",    "mod",    "SIN",    "Lim",  "ArcTan"}) {
        EXPECT_TRUE(is_latex_function_name(name)) << name;
    }
    for (std::string_view other : {"", "csc", "sinx", "si", "tg", "arg", "sin "}) {
        EXPECT_FALSE(is_latex_function_name(other)) << other;
    }
}

// One upper-case letter anywhere in the word is enough to choose the capital, so "alphA" gives the
// same answer as "Alpha".
TEST(LatexVocabulary, GreekLettersTakeTheCapitalFormForAnyUpperCaseLetter) {
    struct Case {
        std::string_view word;
        Answer latex;
    };
    // Capitals that look like Latin letters are answered with that letter and no trailing space,
    // since no command name needs ending: Eta gives "H" and Rho gives "P". The var forms have no
    // capital of their own and share the plain one, so "Varpi" gives "\Pi " just as "Pi" does.
    const Case cases[] = {
        {"alpha", "\\alpha "},
        {"Alpha", "A"},
        {"ALPHA", "A"},
        {"alphA", "A"},
        {"beta", "\\beta "},
        {"Beta", "B"},
        {"gamma", "\\gamma "},
        {"Gamma", "\\Gamma "},
        {"delta", "\\delta "},
        {"DELTA", "\\Delta "},
        {"epsilon", "\\epsilon "},
        {"Epsilon", "E"},
        {"varepsilon", "\\varepsilon "},
        {"Varepsilon", "E"},
        {"zeta", "\\zeta "},
        {"Zeta", "Z"},
        {"eta", "\\eta "},
        {"Eta", "H"},
        {"theta", "\\theta "},
        {"Theta", "\\Theta "},
        {"vartheta", "\\vartheta "},
        {"varTheta", "\\Theta "},
        {"iota", "\\iota "},
        {"Iota", "I"},
        {"kappa", "\\kappa "},
        {"Kappa", "K"},
        {"lambda", "\\lambda "},
        {"Lambda", "\\Lambda "},
        {"mu", "\\mu "},
        {"Mu", "M"},
        {"nu", "\\nu "},
        {"NU", "N"},
        {"xi", "\\xi "},
        {"Xi", "\\Xi "},
        {"omicron", "o"},
        {"Omicron", "O"},
        {"pi", "\\pi "},
        {"Pi", "\\Pi "},
        {"varpi", "\\varpi "},
        {"Varpi", "\\Pi "},
        {"rho", "\\rho "},
        {"Rho", "P"},
        {"varrho", "\\varrho "},
        {"VARRHO", "P"},
        {"sigma", "\\sigma "},
        {"Sigma", "\\Sigma "},
        {"varsigma", "\\varsigma "},
        {"Varsigma", "\\Sigma "},
        {"tau", "\\tau "},
        {"Tau", "T"},
        {"upsilon", "\\upsilon "},
        {"Upsilon", "\\Upsilon "},
        {"phi", "\\phi "},
        {"Phi", "\\Phi "},
        {"varphi", "\\varphi "},
        {"Varphi", "\\Phi "},
        {"chi", "\\chi "},
        {"Chi", "X"},
        {"psi", "\\psi "},
        {"Psi", "\\Psi "},
        {"omega", "\\omega "},
        {"Omega", "\\Omega "},
        {"", std::nullopt},
        {"alpha2", std::nullopt},
        {"omikron", std::nullopt},
        {"digamma", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(latex_greek_letter(c.word), c.latex) << c.word;
}

// Case carries no meaning in this lookup. "Omega" gives the small "\omega " here but "\Omega "
// from the Greek lookup, so for words known to both, a caller's choice of lookup decides the
// letter that is printed.
TEST(LatexVocabulary, OperatorsIgnoreCase) {
    struct Case {
        std::string_view word;
        Answer latex;
    };
    // The keys are words of the equation source, not LaTeX names: "union" is known but "cup" is
    // not, and "infinity" is but "infty" is not. Several words may share one answer, as "pm" and
    // "plusminus" do, or "le" and "leq".
    const Case cases[] = {
        {"mu", "\\mu "},         {"times", "\\times "},     {"pi", "\\pi "},       {"union", "\\cup "},
        {"pm", "\\pm "},         {"lambda", "\\lambda "},   {"le", "\\leq "},      {"approx", "\\approx "},
        {"ge", "\\geq "},        {"epsilon", "\\epsilon "}, {"in", "\\in "},       {"partial", "\\partial "},
        {"rho", "\\rho "},       {"dotslow", "\\ldots "},   {"phi", "\\phi "},     {"infinity", "\\infty "},
        {"div", "\\div "},       {"dotsaxis", "\\cdots "},  {"sum", "\\sum "},     {"dotsvert", "\\vdots "},
        {"int", "\\int "},       {"dotsdiag", "\\ddots "},  {"inf", "\\infty "},   {"plusminus", "\\pm "},
        {"leq", "\\leq "},       {"intersect", "\\cap "},   {"geq", "\\geq "},     {"alpha", "\\alpha "},
        {"neq", "\\neq "},       {"gamma", "\\gamma "},     {"beta", "\\beta "},   {"delta", "\\delta "},
        {"cdot", "\\cdot "},     {"theta", "\\theta "},     {"prod", "\\prod "},   {"sigma", "\\sigma "},
        {"omega", "\\omega "},   {"SUM", "\\sum "},         {"Times", "\\times "}, {"Omega", "\\omega "},
        {"", std::nullopt},      {"cup", std::nullopt},     {"ne", std::nullopt},  {"infty", std::nullopt},
        {"ldots", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(latex_operator_symbol(c.word), c.latex) << c.word;
}

// There is no empty answer to test for. In LaTeX, \left and \right must each be followed by a
// delimiter, and "." is the one that prints nothing, so an unknown word still leaves a pair that
// compiles.
TEST(LatexVocabulary, DelimitersFoldToUpperCaseAndDefaultToInvisible) {
    struct Case {
        std::string_view delimiter;
        std::string_view latex;
    };
    // Braces are escaped whether they come as characters or as the words LBRACE and RBRACE. A
    // vertical bar is reached through the word LINE; the character | itself falls to the default,
    // as does "LINES", because part of a word does not match.
    const Case cases[] = {
        {"(", "("},
        {")", ")"},
        {"[", "["},
        {"]", "]"},
        {"/", "/"},
        {"{", "\\{"},
        {"}", "\\}"},
        {"LINE", "|"},
        {"line", "|"},
        {"DLINE", "\\|"},
        {"LANGLE", "\\langle "},
        {"rangle", "\\rangle "},
        {"LCEIL", "\\lceil "},
        {"RCEIL", "\\rceil "},
        {"Lfloor", "\\lfloor "},
        {"RFLOOR", "\\rfloor "},
        {"LBRACE", "\\{"},
        {"rbrace", "\\}"},
        {"", "."},
        {"|", "."},
        {"<", "."},
        {".", "."},
        {"x", "."},
        {"LINES", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(latex_delimiter_or_function(c.delimiter), c.latex) << c.delimiter;
    }
}

}  // namespace
}  // namespace vt
