/*
 * Checks the LaTeX written for equations from two sides: node trees built by hand and given to
 * write_equation_latex, and source strings that pass through equation_from_source and then
 * equation_to_latex. The table-driven tests pair each input with its full expected string and
 * print the case's label, text or source when they differ. Strings are compared whole, so a lost
 * blank after a control word or a missing brace pair fails just as a wrong command does. The small
 * builders at the top shorten the hand-built trees; no state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "media/equation/equation_preview.hpp"
#include "media/equation/latex/latex_writer.hpp"

namespace vt {
namespace {

using Node = EquationNode;

// The writer fills a string passed by reference, so each call starts with an empty one and no text
// carries over from one case to the next.
std::string latex_of(const Node& node) {
    std::string out;
    write_equation_latex(node, out);
    return out;
}

// Plain text still goes through the word tables on its way out: text("sum") is written as "\sum "
// and text("sin") as \operatorname{sin}, while text("x") stays x. Pick strings for new cases with
// that in mind.
Node text(std::string t) { return equation_text(std::move(t)); }
// The alignment comes first here, while the node itself is initialised with the body first.
Node aligned(EquationAlignment a, Node body) { return Node::Aligned{std::move(body), a}; }
Node row(std::vector<Node> items) { return Node::Row{std::move(items)}; }

// \left and \right each need a delimiter, so where none can be drawn the expected text has "." in
// its place: for an empty name, for the unknown "<" and for the plain "|". A visible bar comes
// from the name LINE and a double one from DLINE. Names are matched in either case, as langle and
// RANGLE show.
TEST(LatexWriter, WritesEachNodeKind) {
    struct Case {
        const char* what;
        Node node;
        std::string latex;
    };
    // A side alignment becomes a \hfill on the opposite side, which pushes the part over: a
    // left-aligned a is written "a\hfill ", a right-aligned one "\hfill a", and a centred one gets
    // nothing. The alignment counts for the whole part only when it is reached through the first
    // item of a row or through a style. So b aligned left inside Bold at the head of a row puts
    // the fill after the whole row, giving "\mathbf{b}c\hfill ", while one on the second item or
    // under an accent adds nothing.
    const Case cases[] = {
        {"empty", Node::Empty{}, "{}"},
        {"row with a space", row({text("x"), Node::Space{false}, text("y")}), "x\\ y"},
        {"thin space", Node::Space{true}, "\\,"},
        {"empty row", row({}), ""},
        {"binomial", Node::Binomial{text("n"), text("k"), false}, "\\binom{n}{k}"},
        {"small binomial", Node::Binomial{text("n"), text("k"), true}, "\\tbinom{n}{k}"},
        {"long division", Node::LongDivision{text("x")}, "\\overline{\\smash{)}x}"},
        {"fraction", Node::Fraction{text("a"), text("b"), false}, "\\frac{a}{b}"},
        {"small fraction", Node::Fraction{text("a"), text("b"), true}, "{\\scriptstyle \\frac{a}{b}}"},
        {"left numerator", Node::Fraction{aligned(EquationAlignment::Left, text("a")), text("b"), false},
         "\\frac{a\\hfill }{b}"},
        {"right numerator", Node::Fraction{aligned(EquationAlignment::Right, text("a")), text("b"), false},
         "\\frac{\\hfill a}{b}"},
        {"centred numerator", Node::Fraction{aligned(EquationAlignment::Center, text("a")), text("b"), false},
         "\\frac{a}{b}"},
        {"left through a row and a style",
         Node::Fraction{
             text("a"),
             row({Node::Styled{aligned(EquationAlignment::Left, text("b")), EquationStyle::Bold}, text("c")}), false},
         "\\frac{a}{\\mathbf{b}c\\hfill }"},
        {"alignment not leading is ignored",
         Node::Fraction{row({text("a"), aligned(EquationAlignment::Right, text("b"))}), text("c"), false},
         "\\frac{ab}{c}"},
        {"alignment under an accent is not leading",
         Node::Fraction{Node(Node::Accent{aligned(EquationAlignment::Left, text("a")), EquationAccent::Hat}), text("c"),
                        false},
         "\\frac{\\hat{a}}{c}"},
        {"root", Node::Root{text("x"), std::nullopt}, "\\sqrt{x}"},
        {"root with degree", Node::Root{text("x"), EquationBox(text("3"))}, "\\sqrt[3]{x}"},
        {"superscript", Node::Scripts{text("x"), std::nullopt, EquationBox(text("2")), false}, "x^{2}"},
        {"both scripts", Node::Scripts{text("x"), EquationBox(text("i")), EquationBox(text("2")), false}, "x_{i}^{2}"},
        {"limits over sum", Node::Scripts{text("sum"), EquationBox(text("i")), EquationBox(text("n")), true},
         "\\sum \\limits_{i}^{n}"},
        {"scripts without limits ignore alignment",
         Node::Scripts{text("x"), EquationBox(aligned(EquationAlignment::Left, text("i"))), std::nullopt, false},
         "x_{i}"},
        {"limits fill their parts",
         Node::Scripts{text("sum"), EquationBox(aligned(EquationAlignment::Left, text("i"))),
                       EquationBox(aligned(EquationAlignment::Right, text("n"))), true},
         "\\sum \\limits_{i\\hfill }^{\\hfill n}"},
        {"styles",
         row({Node::Styled{text("a"), EquationStyle::Bold}, Node::Styled{text("b"), EquationStyle::Italic},
              Node::Styled{text("c"), EquationStyle::Function}, Node::Styled{text("d"), EquationStyle::Underline},
              Node::Styled{text("e"), EquationStyle::Overline}, Node::Styled{text("f"), EquationStyle::Phantom}}),
         "\\mathbf{a}\\mathit{b}\\operatorname{c}\\underline{d}\\overline{e}\\phantom{f}"},
        {"function style around a function name", Node::Styled{text("sin"), EquationStyle::Function},
         "\\operatorname{\\operatorname{sin}}"},
        {"accents",
         row({Node::Accent{text("a"), EquationAccent::Acute}, Node::Accent{text("a"), EquationAccent::Bar},
              Node::Accent{text("a"), EquationAccent::Breve}, Node::Accent{text("a"), EquationAccent::Check},
              Node::Accent{text("a"), EquationAccent::Circle}, Node::Accent{text("a"), EquationAccent::Dot},
              Node::Accent{text("a"), EquationAccent::DoubleDot}, Node::Accent{text("a"), EquationAccent::TripleDot},
              Node::Accent{text("a"), EquationAccent::Grave}, Node::Accent{text("a"), EquationAccent::Hat},
              Node::Accent{text("a"), EquationAccent::Tilde}, Node::Accent{text("a"), EquationAccent::Vector}}),
         "\\acute{a}\\bar{a}\\breve{a}\\check{a}\\mathring{a}\\dot{a}\\ddot{a}\\dddot{a}\\grave{a}\\hat{a}"
         "\\tilde{a}\\vec{a}"},
        {"aligned root writes its body", aligned(EquationAlignment::Left, text("x")), "x"},
        {"delimited", Node::Delimited{"(", "LINE", text("x")}, "\\left(x\\right|"},
        {"bar character is invisible", Node::Delimited{"|", "DLINE", text("x")}, "\\left.x\\right\\|"},
        {"angle delimiters keep their blank", Node::Delimited{"langle", "RANGLE", text("x")},
         "\\left\\langle x\\right\\rangle "},
        {"brace delimiters", Node::Delimited{"LBRACE", "}", text("x")}, "\\left\\{x\\right\\}"},
        {"unknown delimiter", Node::Delimited{"<", "", text("x")}, "\\left.x\\right."},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all failing cases, each
    // named by its label.
    for (const Case& c : cases) EXPECT_EQ(latex_of(c.node), c.latex) << c.what;
}

// The whole text is first looked up as a word, and only an unknown word is written character by
// character. "le" therefore becomes "\leq ", while "xy" stays as it is and "\frac" has just its
// backslash replaced, so that text can't start a LaTeX command. Function names keep the case they
// were given: LIMSUP stays in capitals.
TEST(LatexWriter, TextGoesThroughFunctionGreekOperatorAndCharacterTables) {
    struct Case {
        std::string text;
        std::string latex;
    };
    // A control word made of letters ends in a blank, because a following letter would otherwise
    // become part of its name: "\alpha " followed by x must not turn into \alphax. Escapes such as
    // \# end by themselves and take no blank. The double-struck cases probe both ends of the
    // letter and digit runs: U+1D538 becomes \mathbb{A}, while its neighbour U+1D537 passes
    // through unchanged. So do Greek characters outside the translated set, such as U+03BC,
    // although the word "mu" is translated, and the lone byte 0xFF.
    const Case cases[] = {
        {"sin", "\\operatorname{sin}"},
        {"Sin", "\\operatorname{Sin}"},
        {"LIMSUP", "\\operatorname{LIMSUP}"},
        {"mod", "\\operatorname{mod}"},
        {"alpha", "\\alpha "},
        {"Alpha", "A"},
        {"ALPHA", "A"},
        {"Gamma", "\\Gamma "},
        {"omicron", "o"},
        {"Mu", "M"},  // Greek capital drawn as a Latin capital
        {"mu", "\\mu "},
        {"le", "\\leq "},
        {"LE", "\\leq "},
        {"inf", "\\infty "},
        {"xy", "xy"},
        {"", ""},
        {"\\frac", "\\backslash frac"},
        {"#", "\\#"},
        {"#$%&_{}", "\\#\\$\\%\\&\\_\\{\\}"},
        {"^", "\\hat{}"},
        {"a~b<c>d|e", "a~b<c>d|e"},
        {"\u00b1\u00d7", "\\pm \\times "},
        {"\u03b1\u03b2\u03b3\u03b4\u03b8\u03bb\u03c0\u03c3\u03c9",
         "\\alpha \\beta \\gamma \\delta \\theta \\lambda \\pi \\sigma \\omega "},
        {"\u03b5\u03b6\u03bc\u03c1\u03c6\u0393\u03a9", "\u03b5\u03b6\u03bc\u03c1\u03c6\u0393\u03a9"},
        {"\u2202\u2211\u2213\u221e\u222b", "\\partial \\sum \\mp \\infty \\int "},
        {"\u2260\u2264\u2265", "\\neq \\leq \\geq "},
        {"\u2102\u210d\u2115\u2119\u211a\u211d\u2124",
         "\\mathbb{C}\\mathbb{H}\\mathbb{N}\\mathbb{P}\\mathbb{Q}\\mathbb{R}\\mathbb{Z}"},
        {"\U0001D538\U0001D551\U0001D552\U0001D56B\U0001D7D8\U0001D7E1",
         "\\mathbb{A}\\mathbb{Z}\\mathbb{a}\\mathbb{z}\\mathbb{0}\\mathbb{9}"},
        {"\U0001D537\U0001D56C\U0001D7D7\U0001D7E2", "\U0001D537\U0001D56C\U0001D7D7\U0001D7E2"},
        {"x\xff", "x\xff"},
        // Control characters, the line breaks of an unparsed source among
        // them, are blanks: LaTeX refuses them raw or ends the formula.
        {"a\x01"
         "b\x7f"
         "c\td\n\ne\rf\x0c"
         "g",
         "a b c d  e f g"},
    };
    for (const Case& c : cases) EXPECT_EQ(latex_of(text(c.text)), c.latex) << c.text;
}

// A single left- or right-aligned cell turns the whole stack or matrix into an array. Each cell is
// then wrapped in a one-column \multicolumn that carries its own letter, l, c or r, since the
// column specification can hold only one alignment for a column. Array cells are set in text
// style, which is why each one also starts with \displaystyle.
TEST(LatexWriter, StacksAndMatricesSwitchToArraysForSideAlignment) {
    const Node stack_right = Node::Stack{{text("a"), aligned(EquationAlignment::Right, text("b"))}};
    EXPECT_EQ(latex_of(stack_right),
              "\\begin{array}{c}\\multicolumn{1}{c}{\\displaystyle a}\\\\"
              "\\multicolumn{1}{r}{\\displaystyle b}\\end{array}");
    const Node stack_plain = Node::Stack{{text("a"), text("b")}};
    EXPECT_EQ(latex_of(stack_plain), "\\begin{gathered}a\\\\b\\end{gathered}");
    // Centre is how gathered sets its lines anyway, so a centred item does not cause the switch.
    // The empty second item is still written, as {}, and keeps its line.
    const Node stack_centre = Node::Stack{{aligned(EquationAlignment::Center, text("a")), Node::Empty{}}};
    EXPECT_EQ(latex_of(stack_centre), "\\begin{gathered}a\\\\{}\\end{gathered}");

    std::vector<std::vector<Node>> rows;
    rows.push_back({text("a"), text("b")});
    // This row is one cell shorter than the first. No & is added to fill it up, so it ends right
    // after c.
    rows.push_back({text("c")});
    EXPECT_EQ(latex_of(Node::Matrix{rows}), "\\begin{matrix}a&b\\\\c\\end{matrix}");

    // Only this cell differs from the matrix checked just above, yet all three cells are written
    // differently: the unaligned ones move to \multicolumn as well, with the letter c.
    rows[0][0] = aligned(EquationAlignment::Left, text("a"));
    EXPECT_EQ(latex_of(Node::Matrix{rows}),
              "\\begin{array}{cc}\\multicolumn{1}{l}{\\displaystyle a}&"
              "\\multicolumn{1}{c}{\\displaystyle b}\\\\\\multicolumn{1}{c}{\\displaystyle c}\\end{array}");

    // The column count follows the longest row, wherever it is; short rows
    // stay short.
    std::vector<std::vector<Node>> ragged;
    ragged.push_back({text("a")});
    // The second row has three cells against one in the first, which gives the specification ccc.
    // Its last cell hides the alignment inside a row and an italic style; it is found there by the
    // same leading-item rule as for fractions, so that cell gets the letter r.
    ragged.push_back({text("b"), text("c"),
                      row({Node::Styled{aligned(EquationAlignment::Right, text("d")), EquationStyle::Italic}})});
    EXPECT_EQ(latex_of(Node::Matrix{ragged}),
              "\\begin{array}{ccc}\\multicolumn{1}{c}{\\displaystyle a}\\\\"
              "\\multicolumn{1}{c}{\\displaystyle b}&\\multicolumn{1}{c}{\\displaystyle c}&"
              "\\multicolumn{1}{r}{\\displaystyle \\mathit{d}}\\end{array}");
    // With no cells at all the environment is still opened and closed, with nothing between. This
    // differs from an Empty node, which is written as {}.
    EXPECT_EQ(latex_of(Node::Matrix{}), "\\begin{matrix}\\end{matrix}");
    EXPECT_EQ(latex_of(Node::Stack{}), "\\begin{gathered}\\end{gathered}");
}

// These cases depend on the parser and the writer together, so a failure can come from either. The
// tests on hand-built nodes above exercise the writer without equation_from_source and help to
// tell the two apart.
TEST(LatexWriter, ConvertsParsedSources) {
    struct Case {
        const char* source;
        std::string latex;
    };
    // OVER takes just the item next to it, so "x^2 + 1 OVER 2" has 1 as its numerator, and a chain
    // groups from the left: a over b becomes the numerator over c. Accents stack outwards, with
    // HAT BAR putting the bar outside. The grouping braces exist because LaTeX refuses two
    // superscripts on one base. A prime is itself a superscript: it merges with a ^ directly
    // behind it, so x'^{2} is fine, but a subscript in between breaks that, hence x{'}_{1}^{2}.
    const Case cases[] = {
        {"", "{}"},
        {"x^2 + 1 OVER 2", "x^{2}+\\frac{1}{2}"},
        {"a OVER b OVER c", "\\frac{\\frac{a}{b}}{c}"},
        {"a OVERSM b", "{\\scriptstyle \\frac{a}{b}}"},
        {"SQRT x^2 OVER 2", "\\frac{\\sqrt{x^{2}}}{2}"},
        {"NROOT 3 x", "\\sqrt[3]{x}"},
        {"BINOMSM n k", "\\tbinom{n}{k}"},
        {"LONGDIV 12", "\\overline{\\smash{)}12}"},
        {"x~y`z", "x\\ y\\,z"},
        {"LEFT LANGLE x RIGHT RANGLE", "\\left\\langle x\\right\\rangle "},
        {"LEFT { x RIGHT }", "\\left\\{x\\right\\}"},
        {"LEFT | x RIGHT LINE", "\\left.x\\right|"},
        {"LEFT ( x", "\\left(x\\right."},
        {"MATRIX {a & b # c}", "\\begin{matrix}a&b\\\\c\\end{matrix}"},
        {"MATRIX {ALIGNL a & b # c}",
         "\\begin{array}{cc}\\multicolumn{1}{l}{\\displaystyle a}&\\multicolumn{1}{c}{\\displaystyle b}"
         "\\\\\\multicolumn{1}{c}{\\displaystyle c}\\end{array}"},
        {"STACK {a # ALIGNR b}",
         "\\begin{array}{c}\\multicolumn{1}{c}{\\displaystyle a}\\\\\\multicolumn{1}{r}{\\displaystyle b}"
         "\\end{array}"},
        {"STACK {a # b #}", "\\begin{gathered}a\\\\b\\\\{}\\end{gathered}"},
        {"x HAT BAR", "\\bar{\\hat{x}}"},
        {"BOLD x HAT", "\\mathbf{\\hat{x}}"},
        {"FUNC sin", "\\operatorname{\\operatorname{sin}}"},
        {"{a # b & c}", "a\\#b\\&c"},
        {"alpha + ALPHA + Omega", "\\alpha +A+\\Omega "},
        {"3.14", "3.14"},
        {"LATEXHEX 5c66726163", "\\backslash frac"},
        {"x SUB i SUP 2", "x_{i}^{2}"},
        {"{a^b}^c", "a^{b^{c}}"},
        // A base that already ends with a script is grouped before the next.
        {"{a b^2}^3", "{ab^{2}}^{3}"},
        {"{a b_i}_j", "{ab_{i}}_{j}"},
        // A prime before a subscript and a superscript is grouped, so that
        // the superscript is not a second one on the prime.
        {"x' SUB 1 SUP 2", "x{'}_{1}^{2}"},
        {"{x'} SUB 1 SUP 2", "{x'}_{1}^{2}"},
        {"x'' SUP 2 SUB 1", "x'{'}_{1}^{2}"},
        {"x' SUP 2", "x'^{2}"},
        {"x' SUB 1", "x'_{1}"},
        {"LATEXHEX 610a0a62", "a  b"},
        // An aligned node is its body: a script inside it still ends the base.
        {"ALIGNL {x^2} ^3", "{x^{2}}^{3}"},
        {"{a ALIGNR {x_1}}_2", "{ax_{1}}_{2}"},
        // A prime right after a script gets an empty base of its own.
        {"x^2 '", "x^{2}{}'"},
        {"x^2 '^3", "x^{2}{}'^{3}"},
        {"ALIGNC {x^2} {' y}", "x^{2}{}'y"},
        {"x' '", "x''"},
        // A row behind a line break or the opening of a stack that begins
        // with "[" (or "*" behind a break) is not taken as an option.
        {"STACK {a # [ b ]}", "\\begin{gathered}a\\\\{}[b]\\end{gathered}"},
        {"STACK {[ b ] # * c}", "\\begin{gathered}{}[b]\\\\{}*c\\end{gathered}"},
        {"MATRIX {[ & [ # [ & *}", "\\begin{matrix}[&[\\\\{}[&*\\end{matrix}"},
        {"MATRIX {a # * b}", "\\begin{matrix}a\\\\{}*b\\end{matrix}"},
        // A degree holding "]" is grouped, so the bracket stays in it.
        {"NROOT ] x", "\\sqrt[{]}]{x}"},
        {"NROOT {[ 3 ]} x", "\\sqrt[{[3]}]{x}"},
        {"NROOT {] SUB 2} x", "\\sqrt[{]_{2}}]{x}"},
        // The matrix environment holds ten columns; wider ones are arrays.
        {"MATRIX {1&2&3&4&5&6&7&8&9&0}", "\\begin{matrix}1&2&3&4&5&6&7&8&9&0\\end{matrix}"},
        {"MATRIX {a # 1&2&3&4&5&6&7&8&9&0&1}",
         "\\begin{array}{ccccccccccc}\\multicolumn{1}{c}{\\displaystyle a}\\\\"
         "\\multicolumn{1}{c}{\\displaystyle 1}&\\multicolumn{1}{c}{\\displaystyle 2}"
         "&\\multicolumn{1}{c}{\\displaystyle 3}&\\multicolumn{1}{c}{\\displaystyle 4}"
         "&\\multicolumn{1}{c}{\\displaystyle 5}&\\multicolumn{1}{c}{\\displaystyle 6}"
         "&\\multicolumn{1}{c}{\\displaystyle 7}&\\multicolumn{1}{c}{\\displaystyle 8}"
         "&\\multicolumn{1}{c}{\\displaystyle 9}&\\multicolumn{1}{c}{\\displaystyle 0}"
         "&\\multicolumn{1}{c}{\\displaystyle 1}\\end{array}"},
    };
    // The source string doubles as the label of a failing case, so it should be unique within the
    // table.
    for (const Case& c : cases) {
        EXPECT_EQ(equation_to_latex(equation_from_source(c.source)), c.latex) << c.source;
    }
}

// LaTeX takes \limits only after a math operator: operator bases keep their
// form, every other base becomes one through \mathop.
TEST(LatexWriter, LimitsFollowOnlyMathOperators) {
    // Here the base alone decides between plain \limits and the \mathop wrapper; the scripts are
    // written the same way in both.
    struct Case {
        const char* source;
        std::string latex;
    };
    // A base counts as an operator only when it is a single one. A sum, a product, an integral, a
    // function name or a FUNC group qualifies, even if the name contains an escaped brace. Other
    // symbols such as "\leq " or "\infty " are wrapped, and so are rows like {sin x} or {sum sum},
    // although they begin with an operator. In "x_i FROM a" the limit goes to the subscript i, and
    // the outer script takes the limits form too, so both x and i are wrapped.
    const Case cases[] = {
        {"SUM FROM i TO n", "\\sum \\limits_{i}^{n}"},
        {"prod FROM i", "\\prod \\limits_{i}"},
        {"INT FROM 0 TO 1", "\\int \\limits_{0}^{1}"},
        {"\u2211 FROM i", "\\sum \\limits_{i}"},
        {"\u222b TO 1", "\\int \\limits^{1}"},
        {"lim FROM x", "\\operatorname{lim}\\limits_{x}"},
        {"FUNC {a b} FROM x", "\\operatorname{ab}\\limits_{x}"},
        {"FUNC {\\{ b} FROM x", "\\operatorname{\\{b}\\limits_{x}"},
        {"x FROM a TO b", "\\mathop{x}\\limits_{a}^{b}"},
        {"le FROM a", "\\mathop{\\leq }\\limits_{a}"},
        {"alpha TO b", "\\mathop{\\alpha }\\limits^{b}"},
        {"inf FROM a", "\\mathop{\\infty }\\limits_{a}"},
        {"{sin x} FROM a", "\\mathop{\\operatorname{sin}x}\\limits_{a}"},
        {"{} FROM a", "\\mathop{{}}\\limits_{a}"},
        {"{sum sum} FROM a", "\\mathop{\\sum \\sum }\\limits_{a}"},
        {"x_i FROM a", "\\mathop{x}\\limits_{\\mathop{i}\\limits_{a}}"},
        {"SUM FROM {ALIGNL i} TO {ALIGNR n}", "\\sum \\limits_{i\\hfill }^{\\hfill n}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equation_to_latex(equation_from_source(c.source)), c.latex) << c.source;
    }
}

}  // namespace
}  // namespace vt
