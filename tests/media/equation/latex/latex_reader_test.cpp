/*
 * Checks how LaTeX text turns into equation source, by way of two entry points that are held to
 * the same answer. convert_latex_to_source returns an optional that is empty when the input is
 * refused; latex_equation_source returns the converted text, or else the whole input as "LATEXHEX
 * " followed by its bytes in hex. The tables fix the exact output, spaces included, first for
 * input that converts and then for input that does not. The later tests walk up to each limit from
 * both sides: bytes of input, depth of open levels, pieces inside pieces and columns of an array.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/equation/latex/latex_reader.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

// One table row: the LaTeX given and the exact source expected for it. A change in spacing alone
// fails the row.
struct Conversion {
    std::string latex;
    std::string source;
};

// Pieces are joined by one space, and a piece that yields nothing still takes its place once there
// is output before it. So "a\!b" gives "a", nothing, "b", which is "a  b" with two spaces, while
// the layout commands in front of x leave just "x". The double space before the closing brace of
// MATRIX and STACK is expected text too.
TEST(LatexReader, ConvertsTheSubsetPieceByPiece) {
    // A comment counts as a piece, even as an argument: in "x^%c\n2" the superscript takes the
    // comment and becomes "{  }", and the 2 follows outside it. An unbraced argument is a single
    // piece, so "\frac12" is 1 over 2.
    const Conversion cases[] = {
        {"", ""},
        {"   \t\n", ""},
        {"x^2", "x ^ { 2 }"},
        {"x_i", "x _ { i }"},
        {"x^{}", "x ^ {  }"},
        {"12", "1 2"},
        {"a+b=c", "a + b = c"},
        {"\\frac{a+b}{c}", "{ { a + b } OVER { c } }"},
        {"\\frac12", "{ { 1 } OVER { 2 } }"},
        {"\\dfrac{a}{b}", "{ { a } OVER { b } }"},
        {"\\tfrac a b", "{ { a } OVER { b } }"},
        {"\\binom{n}{k}", "BINOM { n } { k }"},
        {"\\tbinom nk", "BINOM { n } { k }"},
        {"\\sqrt[3]{x}", "NROOT { 3 } { x }"},
        {"\\sqrt x", "SQRT { x }"},
        {"\\sqrt  [n+1] {x}", "NROOT { n + 1 } { x }"},
        {"\\left( x \\right)", "LEFT ( x RIGHT )"},
        {"\\left\\{ x \\right.", "LEFT LBRACE x RIGHT ."},
        {"\\left|x\\right|", "LEFT | x RIGHT |"},
        {"\\left\\langle x\\right\\rangle", "LEFT LANGLE x RIGHT RANGLE"},
        {"\\left\\vert x\\right\\Vert", "LEFT LINE x RIGHT DLINE"},
        {"\\mathbf{x}", "BOLD { x }"},
        {"\\boldsymbol x", "BOLD { x }"},
        {"\\mathit{ab}", "ITAL { a b }"},
        {"\\mathrm{d}", "FUNC { d }"},
        {"\\operatorname{tr}", "FUNC { t r }"},
        {"\\underline{x}\\overline{y}\\phantom{z}", "UNDERLINE { x } OVERLINE { y } PHANTOM { z }"},
        {"\\text{a b}", "FUNC { a ~ b }"},
        {"\\text{}", "FUNC {  }"},
        {"\\text{x\ty}", "FUNC { x ~ y }"},
        {"\\hat{x}", "{ x } HAT"},
        {"\\widehat x", "{ x } HAT"},
        {"\\widetilde{ab}", "{ a b } TILDE"},
        {"\\vec v\\dddot{y}\\check c", "{ v } VEC { y } DDDOT { c } CHECK"},
        {"\\bar x \\dot x \\ddot x \\acute x \\grave x \\breve x",
         "{ x } BAR { x } DOT { x } DDOT { x } ACUTE { x } GRAVE { x } BREVE"},
        {"\\mathbb{R}", "{\u211D }"},
        {"\\mathbb{CHNPQZ}", "{\u2102 \u210D \u2115 \u2119 \u211A \u2124 }"},
        {"\\mathbb{Ab1}", "{\U0001D538 \U0001D553 \U0001D7D9 }"},
        {"\\mathbb{Yz9}", "{\U0001D550 \U0001D56B \U0001D7E1 }"},
        {"\\mathbb{}", "{}"},
        {"\\multicolumn{1}{l}{x}", "ALIGNL { x }"},
        {"\\multicolumn{ 1 }{ r }{x y}", "ALIGNR { x y }"},
        {"\\multicolumn{1}{c}x", "ALIGNC { x }"},
        {"\\alpha", "alpha"},
        {"\\Alpha", "Alpha"},
        {"\\Gamma", "Gamma"},
        {"\\sum_{i=1}^n", "sum _ { i = 1 } ^ { n }"},
        {"\\times\\SUM\\approx\\union", "times SUM approx union"},
        {"\\pm\\mp", "plusminus \u2213"},
        {"\\le\\leq\\ge\\geq\\ne\\neq", "leq leq geq geq neq neq"},
        {"\\cup\\cap\\cdot\\infty", "union intersect cdot infinity"},
        {"\\cdots\\ldots\\vdots\\ddots", "dotsaxis dotslow dotsvert dotsdiag"},
        {"\\sin x", "FUNC { sin } x"},
        {"\\cosh\\lim\\det", "FUNC { cosh } FUNC { lim } FUNC { det }"},
        {"\\{ \\} \\| \\vert \\lvert \\rVert", "LBRACE RBRACE DLINE LINE LINE DLINE"},
        {"\\lbrace\\rbrace", "LBRACE RBRACE"},
        {"\\langle\\rangle\\lceil\\rceil\\lfloor\\rfloor", "LANGLE RANGLE LCEIL RCEIL LFLOOR RFLOOR"},
        {"a\\ b\\quad c\\qquad d", "a ~ b ~ c ~ d"},
        {"a\\,b\\:c\\;d", "a ` b ` c ` d"},
        {"a\\!b", "a  b"},
        {"\\limits\\nolimits\\displaystyle\\textstyle x", "x"},
        {"a\\\\b", "a # b"},
        {"a~b", "a ~ b"},
        {"a&b", "a & b"},
        {"a % comment to the end\nb", "a  b"},
        {"% only a comment", ""},
        {"x^%c\n2", "x ^ {  } 2"},
        {"(a)[b]|c|", "( a ) [ b ] | c |"},
        {"\u00e9\u03b1", "\u00e9 \u03b1"},
        {"\\begin{pmatrix}a & b\\\\ c & d\\end{pmatrix}", "LEFT ( MATRIX { a & b # c & d  } RIGHT )"},
        {"\\begin{matrix}x\\end{matrix}", "LEFT . MATRIX { x  } RIGHT ."},
        {"\\begin{aligned}x\\end{aligned}", "LEFT . MATRIX { x  } RIGHT ."},
        {"\\begin{bmatrix}x\\end{bmatrix}", "LEFT [ MATRIX { x  } RIGHT ]"},
        {"\\begin{Bmatrix}x\\end{Bmatrix}", "LEFT LBRACE MATRIX { x  } RIGHT RBRACE"},
        {"\\begin{vmatrix}x\\end{vmatrix}", "LEFT LINE MATRIX { x  } RIGHT LINE"},
        {"\\begin{Vmatrix}x\\end{Vmatrix}", "LEFT DLINE MATRIX { x  } RIGHT DLINE"},
        {"\\begin{cases}x & y\\end{cases}", "LEFT LBRACE MATRIX { x & y  } RIGHT ."},
        {"\\begin{matrix}\\end{matrix}", "LEFT . MATRIX {  } RIGHT ."},
        {"\\begin{array}{cc}a&b\\end{array}", "MATRIX { a & b  }"},
        {"\\begin{gathered}a\\\\b\\end{gathered}", "STACK { a # b  }"},
        {"\\begin {matrix} x \\end {matrix}", "LEFT . MATRIX { x  } RIGHT ."},
    };
    for (const Conversion& c : cases) {
        // Wrapping the expected text in an optional keeps an empty result apart from a refusal:
        // the rows that expect "" need a value that is present and empty, not nullopt.
        EXPECT_EQ(convert_latex_to_source(c.latex), std::optional<std::string>(c.source)) << c.latex;
        EXPECT_EQ(latex_equation_source(c.latex), c.source) << c.latex;
    }
}

// Conversion is all or nothing. "a}" starts with a letter that would convert by itself, yet the
// result is nullopt and the fallback holds the whole input, not just the part that was refused.
TEST(LatexReader, FailuresKeepTheWholeInputAsLowerCaseHex) {
    const std::string failing[] = {
        "#",
        "$x$",
        "}",
        "a}",
        "{",
        "{a",
        "x^",
        "x_",
        "\\frac{a}",
        "\\",
        "a\\",
        "\\#",
        "\\_",
        "\\mathring{x}",
        "\\tanh",
        "\\mathcal{A}",
        "\\a",
        "\\foo",
        "\\text{\\x}",
        "\\text{{}}",
        "\\text{a",
        "\\text a",
        "\\mathbb{R R}",
        "\\mathbb{\u00e9}",
        "\\mathbb{-}",
        "\\begin{foo}x\\end{foo}",
        "\\begin{matrix}x",
        "\\begin{matrix}x\\end{pmatrix}",
        "\\end{matrix}",
        "\\begin{matrix}x}\\end{matrix}",
        "\\begin{array}{lc}a\\end{array}",
        "\\begin{array}{}a\\end{array}",
        "\\begin{array}{c c}a\\end{array}",
        "\\begin{array}a\\end{array}",
        "\\multicolumn{2}{l}{x}",
        "\\multicolumn{1}{x}{y}",
        "\\multicolumn{1}{lc}{y}",
        "\\multicolumn{1}{l}",
        "\\sqrt[3",
        "\\sqrt[3]",
        "\\sqrt[3}]x",
        "\\left",
        "\\left ",
        "\\begin{ matrix}x\\end{ matrix}",
        "\\right}",
        "\\begin{matrix}x\\endmatrix",
        "\\ \\\t",
    };
    for (const std::string& latex : failing) {
        EXPECT_EQ(convert_latex_to_source(latex), std::nullopt) << latex;
        EXPECT_EQ(latex_equation_source(latex), encode_latexhex(latex)) << latex;
    }
    // The loop takes its expectation from encode_latexhex, so these literals are what fixes the
    // encoding itself: two lower-case digits for each byte, with the backslash as 5c, f as 66 and
    // o as 6f.
    EXPECT_EQ(latex_equation_source("\\foo"), "LATEXHEX 5c666f6f");
    EXPECT_EQ(latex_equation_source("\\begin{array}{lc}a\\end{array}"),
              "LATEXHEX 5c626567696e7b61727261797d7b6c637d615c656e647b61727261797d");
    // The hex covers UTF-8 bytes, not code points: the dollar sign is 24 and the accented letter
    // is the two bytes c3 a9.
    EXPECT_EQ(latex_equation_source("$\u00e9"), "LATEXHEX 24c3a9");
}

// The stray byte is replaced by U+FFFD on both paths. In the retained form the hex therefore reads
// efbfbd, the three bytes of the replacement character, and the ff of the input cannot be
// recovered from it.
TEST(LatexReader, InvalidUtf8IsTakenLossily) {
    EXPECT_EQ(latex_equation_source("a\xff"), "a \uFFFD");
    EXPECT_EQ(latex_equation_source("$\xff"), "LATEXHEX 24efbfbd");
}

// The largest input that converts is 16,384 bytes. Anything longer is retained as hex, even when
// it consists of plain letters that would otherwise convert.
TEST(LatexReader, ThresholdCountsBytesNotCharacters) {
    const std::string fits(16384, 'x');
    auto converted = latex_equation_source(fits);
    // Each x is a piece of its own, so n letters need n - 1 spaces between them: 16,384 letters
    // give 32,767 characters. The check is an ASSERT because the next line takes a substring.
    ASSERT_EQ(converted.size(), 16384u * 2 - 1);
    EXPECT_EQ(converted.substr(0, 5), "x x x");

    const std::string too_long(16385, 'x');
    const std::string kept = latex_equation_source(too_long);
    // Nine characters for "LATEXHEX " with its space, then two digits for each of the 16,385
    // bytes.
    EXPECT_EQ(kept.size(), 9u + 32770u);
    std::string hex;
    for (int i = 0; i < 16385; ++i) hex += "78";
    EXPECT_EQ(kept, "LATEXHEX " + hex);

    // 8192 two-byte letters are 16,384 bytes and convert; one more byte does not.
    std::string wide;
    for (int i = 0; i < 8192; ++i) wide += "\u00e9";
    EXPECT_TRUE(convert_latex_to_source(wide).has_value());
    // This input has 8,193 characters but 16,385 bytes, so a limit that counted characters would
    // let it through.
    EXPECT_FALSE(convert_latex_to_source(wide + "x").has_value());
    // Thirteen characters are the nine of the prefix and the four digits of the first letter,
    // enough to show that the retained form was chosen.
    EXPECT_EQ(latex_equation_source(wide + "x").substr(0, 13), "LATEXHEX c3a9");
}

// Wraps inner in count balanced pairs of braces, so a refusal in the tests below comes from depth
// and not from a brace left open.
std::string nested_braces(std::size_t count, std::string_view inner) {
    return std::string(count, '{') + std::string(inner) + std::string(count, '}');
}

// At most 64 levels may be open, and the top level is one of them: 63 pairs of braces around x
// reach 64 and convert, while a 64th pair would make 65.
TEST(LatexReader, DepthCountsTheTopLevel) {
    std::string expected = "x";
    // Builds the expected text from the inside out, adding one spaced pair of braces each time
    // round, to match the 63 pairs in the input.
    for (int i = 0; i < 63; ++i) expected = "{ " + expected + " }";
    EXPECT_EQ(convert_latex_to_source(nested_braces(63, "x")), expected);
    EXPECT_EQ(convert_latex_to_source(nested_braces(64, "x")), std::nullopt);

    // Environments, root degrees and arguments open levels the same way.
    const std::string env = "\\begin{matrix}x\\end{matrix}";
    // The top level, 62 braces and the environment make 64 levels. The root degree in brackets and
    // the braced superscript below add one level in the same way, so all three pairs of checks use
    // 62 and 63.
    EXPECT_TRUE(convert_latex_to_source(nested_braces(62, env)).has_value());
    EXPECT_FALSE(convert_latex_to_source(nested_braces(63, env)).has_value());
    EXPECT_TRUE(convert_latex_to_source(nested_braces(62, "\\sqrt[3]x")).has_value());
    EXPECT_FALSE(convert_latex_to_source(nested_braces(63, "\\sqrt[3]x")).has_value());
    EXPECT_TRUE(convert_latex_to_source(nested_braces(62, "x^{2}")).has_value());
    EXPECT_FALSE(convert_latex_to_source(nested_braces(63, "x^{2}")).has_value());
    // Deep input far past the limit fails quickly and without deep recursion.
    EXPECT_FALSE(convert_latex_to_source(nested_braces(5000, "x")).has_value());
}

// This bound is separate from the depth of groups: a chain of unbraced arguments opens no brace in
// the input, yet each argument is still read inside the piece before it.
TEST(LatexReader, PiecesInsidePiecesAreBounded) {
    // Unbraced arguments nest without opening a group; 256 pieces, one
    // inside the other, are the most that convert.
    EXPECT_EQ(convert_latex_to_source("x^^^2"), "x ^ { ^ { ^ { 2 } } }");
    // Each caret takes the next piece as its argument, so 255 carets and the x make 256 pieces,
    // one inside the other. One more caret makes 257 and is refused.
    EXPECT_TRUE(convert_latex_to_source(std::string(255, '^') + "x").has_value());
    EXPECT_FALSE(convert_latex_to_source(std::string(256, '^') + "x").has_value());
    std::string hats;
    for (int i = 0; i < 8000; ++i) hats += "\\hat";
    EXPECT_FALSE(convert_latex_to_source(hats + " x").has_value());
    std::string lefts;
    for (int i = 0; i < 8000; ++i) lefts += "\\left";
    EXPECT_FALSE(convert_latex_to_source(lefts).has_value());
    // At 16,001 bytes this input is within the byte limit, so its refusal comes from the bound on
    // nested pieces.
    EXPECT_FALSE(convert_latex_to_source(std::string(16000, '^') + "x").has_value());
}

// A degree in brackets decides between NROOT and SQRT. An array specification may hold up to 512
// letters c.
TEST(LatexReader, RootsTextAndArraySpecifications) {
    EXPECT_EQ(convert_latex_to_source("\\sqrt{x}"), "SQRT { x }");
    EXPECT_EQ(convert_latex_to_source("\\sqrt[3]{x}"), "NROOT { 3 } { x }");
    // Any White_Space character of \text becomes "~"; others stay as they are.
    EXPECT_EQ(convert_latex_to_source("\\text{a\u3000b\u00e9}"), "FUNC { a ~ b \u00e9 }");
    // The number of columns in the specification is not compared with the cells: three are
    // declared here, one is present, and the specification leaves no trace in the output.
    EXPECT_EQ(convert_latex_to_source("\\begin{array}{ccc}x\\end{array}"), "MATRIX { x  }");
    EXPECT_EQ(convert_latex_to_source("\\begin{array}{cl}x\\end{array}"), std::nullopt);
    const std::string spec512 = "\\begin{array}{" + std::string(512, 'c') + "}x\\end{array}";
    const std::string spec513 = "\\begin{array}{" + std::string(513, 'c') + "}x\\end{array}";
    EXPECT_EQ(convert_latex_to_source(spec512), "MATRIX { x  }");
    EXPECT_EQ(convert_latex_to_source(spec513), std::nullopt);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Two kinds of names meet here. Command names such as \sin or \Vert are matched exactly and
// translated, while table words such as \OMICRON are matched in either case and copied as written.
// That is why \infinity converts and \Infty does not: \infty is a command name, not a table word.
TEST(LatexReader, EveryWordCommandHasItsSource) {
    const Conversion cases[] = {
        {"\\sin\\cos\\tan\\log\\ln\\exp",
         "FUNC { sin } FUNC { cos } FUNC { tan } FUNC { log } FUNC { ln } FUNC { exp }"},
        {"\\lim\\max\\min\\det\\sinh\\cosh",
         "FUNC { lim } FUNC { max } FUNC { min } FUNC { det } FUNC { sinh } FUNC { cosh }"},
        {"\\Vert\\lVert\\rVert\\|", "DLINE DLINE DLINE DLINE"},
        {"\\vert\\lvert\\rvert", "LINE LINE LINE"},
        {"\\dbinom{a}{b}", "BINOM { a } { b }"},
        // Table words pass through as written, case included.
        {"\\Sigma\\varphi\\OMICRON\\in\\div\\partial\\infinity\\dotslow\\intersect",
         "Sigma varphi OMICRON in div partial infinity dotslow intersect"},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(convert_latex_to_source(c.latex), std::optional<std::string>(c.source)) << c.latex;
    }
    // Names are compared with their case: only the table words fold.
    for (const char* failing : {"\\Sin", "\\FRAC{a}{b}", "\\Sqrt x", "\\LEFT(", "\\Infty", "\\Begin{matrix}"}) {
        EXPECT_EQ(convert_latex_to_source(failing), std::nullopt) << failing;
    }
}

}  // namespace
}  // namespace vt
