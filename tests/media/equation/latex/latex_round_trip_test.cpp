/*
 * Takes LaTeX through equation_from_latex to a preview and, in most tests, back to LaTeX through
 * equation_to_latex. The preview carries the converted source, the node tree built from it and the
 * diagnostics, and the tests look at all three. Input that the reader refuses still gives a
 * preview: its source is the LATEXHEX form and its tree is the original LaTeX as literal text. A
 * round trip need not return the input, since the writer has one form of its own for several
 * spellings.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/equation/equation_dump.hpp"
#include "media/equation/latex/equation_from_latex.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

// Empty input is a success: it gives an Empty node and no diagnostic, unlike refused input, which
// reports one.
TEST(EquationFromLatex, BuildsThePreviewOfTheConvertedSource) {
    const EquationPreview empty = equation_from_latex("");
    EXPECT_EQ(empty.source, "");
    EXPECT_TRUE(empty.root.is<EquationNode::Empty>());
    EXPECT_TRUE(empty.diagnostics.empty());

    const EquationPreview fraction = equation_from_latex("\\frac{a+b}{c}");
    EXPECT_EQ(fraction.source, "{ { a + b } OVER { c } }");
    // The braces in the source leave no node of their own. A group of several items is dumped as a
    // list, and a group of one, such as { c }, as the bare item.
    EXPECT_EQ(dump_equation_node(fraction.root), "(over ['a' '+' 'b'] 'c')");
    EXPECT_TRUE(fraction.diagnostics.empty());
}

TEST(EquationFromLatex, RetainedLatexIsShownLiterallyWithItsDiagnostic) {
    const std::string latex = "\\mathcal{A} + \u00e9";
    const EquationPreview kept = equation_from_latex(latex);
    EXPECT_EQ(kept.source, encode_latexhex(latex));
    // The tree holds the LaTeX as it was given, not the hex digits of the source, so a reader of
    // the preview sees the original characters.
    EXPECT_EQ(kept.root, equation_text(latex));
    ASSERT_EQ(kept.diagnostics.size(), 1u);
    EXPECT_EQ(kept.diagnostics[0], "Unsupported LaTeX retained as LATEXHEX; shown literally, never executed");
    // The writer escapes the retained LaTeX, so a LaTeX run prints it.
    EXPECT_EQ(equation_to_latex(kept), "\\backslash mathcal\\{A\\} + \u00e9");
}

// Reading LaTeX and writing the equation back gives the writer's own forms.
TEST(LatexRoundTrip, WritesBackTheWritersForms) {
    struct Case {
        const char* latex;
        std::string written;
    };
    // Some rows change more than the spelling. \sin is read as FUNC { sin }, and the writer puts
    // one \operatorname for FUNC around another for the name sin, while FUNC { d } gets just one.
    // A plain | after \left is written as the invisible delimiter, but \vert, read as LINE, comes
    // back as a bar. Scripts are written with the subscript first, whatever their order in the
    // input.
    const Case cases[] = {
        {"\\dfrac{a}{b}", "\\frac{a}{b}"},
        {"\\tfrac{a}{b}", "\\frac{a}{b}"},
        {"\\frac{a}{b}", "\\frac{a}{b}"},
        {"\\dbinom{n}{k}", "\\binom{n}{k}"},
        {"\\tbinom{n}{k}", "\\binom{n}{k}"},
        {"\\boldsymbol{x}", "\\mathbf{x}"},
        {"\\mathrm{d}", "\\operatorname{d}"},
        {"\\operatorname{d}", "\\operatorname{d}"},
        {"\\text{d}", "\\operatorname{d}"},
        {"\\widehat{x}", "\\hat{x}"},
        {"\\widetilde{x}", "\\tilde{x}"},
        {"\\le", "\\leq "},
        {"\\ge", "\\geq "},
        {"\\ne", "\\neq "},
        {"a\\quad b", "a\\ b"},
        {"a\\qquad b", "a\\ b"},
        {"a\\ b", "a\\ b"},
        {"a\\:b", "a\\,b"},
        {"a\\;b", "a\\,b"},
        {"a\\,b", "a\\,b"},
        {"a\\!b", "ab"},
        {"\\sum\\limits_{i}", "\\sum _{i}"},
        {"\\sum\\nolimits_{i}", "\\sum _{i}"},
        {"\\displaystyle x\\textstyle y", "xy"},
        {"x % comment\n+1", "x+1"},
        {"\\sin x", "\\operatorname{\\operatorname{sin}}x"},
        {"\\lim_{n}", "\\operatorname{\\operatorname{lim}}_{n}"},
        {"\\{ x \\}", "LBRACExRBRACE"},
        {"\\lbrace\\rbrace", "LBRACERBRACE"},
        {"\\| \\vert", "DLINELINE"},
        {"a\\\\b", "a\\#b"},
        {"\\left| x \\right|", "\\left.x\\right."},
        {"\\left\\vert x \\right\\vert", "\\left|x\\right|"},
        {"\\left\\{ x \\right.", "\\left\\{x\\right."},
        {"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", "\\left(\\begin{matrix}a&b\\\\c&d\\end{matrix}\\right)"},
        {"\\begin{cases}a&b\\end{cases}", "\\left\\{\\begin{matrix}a&b\\end{matrix}\\right."},
        {"\\begin{vmatrix}a\\end{vmatrix}", "\\left|\\begin{matrix}a\\end{matrix}\\right|"},
        {"\\begin{array}{cc}a&b\\end{array}", "\\begin{matrix}a&b\\end{matrix}"},
        {"\\begin{array}{cc}\\multicolumn{1}{l}{a}&b\\end{array}",
         "\\begin{array}{cc}\\multicolumn{1}{l}{\\displaystyle a}&\\multicolumn{1}{c}{\\displaystyle b}"
         "\\end{array}"},
        {"\\begin{gathered}a\\\\b\\end{gathered}", "\\begin{gathered}a\\\\b\\end{gathered}"},
        {"\\mathbb{R}", "\\mathbb{R}"},
        {"\\alpha+\\Gamma", "\\alpha +\\Gamma "},
        {"\\sqrt[3]{x}", "\\sqrt[3]{x}"},
        {"x^{2}_{i}", "x_{i}^{2}"},
    };
    for (const Case& c : cases) {
        const EquationPreview preview = equation_from_latex(c.latex);
        // Retained LaTeX can be written out as well, so this check makes sure that the row went
        // through a real conversion.
        EXPECT_FALSE(preview.source.starts_with("LATEXHEX ")) << c.latex;
        EXPECT_EQ(equation_to_latex(preview), c.written) << c.latex;
    }
}

// The writer's forms are not all within the reader's subset: \mathring is written for CIRCLE but
// refused on the way back. The accent then survives as literal text and no longer as an accent
// node.
TEST(LatexRoundTrip, CircleAccentComesBackRetained) {
    const std::string written = equation_to_latex(equation_from_source("x CIRCLE"));
    EXPECT_EQ(written, "\\mathring{x}");
    const EquationPreview back = equation_from_latex(written);
    EXPECT_EQ(back.source, "LATEXHEX 5c6d61746872696e677b787d");
    EXPECT_EQ(back.root, equation_text(written));
}

}  // namespace
}  // namespace vt
