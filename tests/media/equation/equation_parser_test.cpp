/*
 * Runs equation source through the preview parser and compares the dumped tree and the ordered
 * diagnostics with literal expectations. Table rows of one struct feed a single parameterised
 * test, so a new syntax case is one more row in its group. Separate tests build inputs too long
 * for a table: they pin the nesting limit from both sides and show that chained operators do not
 * count towards it. Another test calls the token-level parser directly on tokenizer output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/equation/equation_dump.hpp"
#include "media/equation/equation_parser.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/equation_token.hpp"

namespace vt {
namespace {

// The tests expect this ahead of other messages, because the guard fires at the deepest point,
// before the enclosing constructs unwind and report.
const std::string kNesting = "Equation nesting exceeds the preview limit; source retained";
const std::string kUnclosedGroup = "unclosed equation group";
// HORZ, VERT and SCALESYM share this message. The amount after the keyword is dropped from the
// tree: "HORZ 10 x" leaves just 'x'.
const std::string kDisplacement =
    "Explicit equation displacement/scaling is retained in source but not yet applied in preview";

// The tree column uses the dump notation: quoted text, [ ] around a row of several items, () for
// an empty row, _ and ^ before lower and upper scripts. A row with one item appears as that item,
// so "{a}" gives 'a'.
struct ParseCase {
    const char* source;
    const char* tree;
    // Compared as a whole vector, so order and repeats matter: two groups left open need the
    // message twice.
    std::vector<std::string> diagnostics;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. The source alone identifies a failing row.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class EquationParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EquationParseTable, BuildsTreeAndDiagnostics) {
    const ParseCase& c = GetParam();
    const EquationPreview preview = equation_from_source(c.source);
    // The source has to come back unchanged even when the parser reports problems or drops tokens
    // from the tree.
    EXPECT_EQ(preview.source, c.source);
    EXPECT_EQ(dump_equation_node(preview.root), c.tree);
    EXPECT_EQ(preview.diagnostics, c.diagnostics);
}

// The end of input closes open groups with one message per brace, so "{a {b" reports two and still
// keeps both words. The dump escapes a backslash and the C++ literal escapes it again, hence four
// in the tree for the single backslash of "x\\y".
INSTANTIATE_TEST_SUITE_P(
    RowsAndGroups, EquationParseTable,
    ::testing::Values(ParseCase{"", "()", {}}, ParseCase{" \t\n\r\f\v ", "()", {}}, ParseCase{"x", "'x'", {}},
                      ParseCase{"{}", "()", {}}, ParseCase{"{a}", "'a'", {}}, ParseCase{"{a b}", "['a' 'b']", {}},
                      ParseCase{"{{{a}}} b", "['a' 'b']", {}},
                      ParseCase{"a~b`c", "['a' (space) 'b' (thinspace) 'c']", {}},
                      // Inside braces "#" and "&" are text; at the top level "}" is text too.
                      ParseCase{"{a # b & c}", "['a' '#' 'b' '&' 'c']", {}},
                      ParseCase{"a } b", "['a' '}' 'b']", {"unmatched right brace"}},
                      ParseCase{"a # & RIGHT", "['a' '#' '&' 'RIGHT']", {}},
                      ParseCase{"{a", "'a'", {"unclosed equation group"}},
                      ParseCase{"{a {b", "['a' 'b']", {"unclosed equation group", "unclosed equation group"}},
                      ParseCase{"x\\y", "['x' '\\\\' 'y']", {}}, ParseCase{"\\{ a \\}", "['{' 'a' '}']", {}},
                      ParseCase{"2x+3.5=y", "['2x' '+' '3' '.' '5' '=' 'y']", {}}));

// OVER takes the finished term on its left, so in "x + 1 OVER 2" just the 1 becomes the numerator;
// braces widen it to x + 1. In "{ a OVER }" the denominator consumes the brace, which leaves the
// group without its closer and explains the second message.
INSTANTIATE_TEST_SUITE_P(
    Fractions, EquationParseTable,
    ::testing::Values(ParseCase{"a OVER b", "(over 'a' 'b')", {}}, ParseCase{"a over b", "(over 'a' 'b')", {}},
                      ParseCase{"a OvEr b", "(over 'a' 'b')", {}}, ParseCase{"a OVERSM b", "(oversm 'a' 'b')", {}},
                      ParseCase{"a OVER", "(over 'a' ())", {"missing fraction denominator"}},
                      ParseCase{"a OVERSM", "(oversm 'a' ())", {"missing fraction denominator"}},
                      // Chains to the left over the neighbouring terms only.
                      ParseCase{"a OVER b OVER c", "(over (over 'a' 'b') 'c')", {}},
                      ParseCase{"a OVER b OVERSM c", "(oversm (over 'a' 'b') 'c')", {}},
                      ParseCase{"x + 1 OVER 2", "['x' '+' (over '1' '2')]", {}},
                      ParseCase{"{x + 1} OVER 2", "(over ['x' '+' '1'] '2')", {}},
                      ParseCase{"x^2 OVER y_1", "(over (scripts 'x' ^'2') (scripts 'y' _'1'))", {}},
                      // The closing brace is taken as the denominator.
                      ParseCase{"{ a OVER }", "(over 'a' '}')", {"unmatched right brace", "unclosed equation group"}},
                      // In a primary position OVER is text.
                      ParseCase{"OVER", "'OVER'", {}}, ParseCase{"OVER OVER x", "(over 'OVER' 'x')", {}},
                      ParseCase{"{OVER b}", "['OVER' 'b']", {}}, ParseCase{"a OVER OVER", "(over 'a' 'OVER')", {}},
                      ParseCase{"a OVERS b", "['a' 'OVERS' 'b']", {}}));

// An argument takes its scripts along but stops before OVER: "SQRT x^2 OVER 2" puts the whole root
// in the numerator. NROOT reads the degree first; with no tokens left, both slots become empty
// rows, reported in that order.
INSTANTIATE_TEST_SUITE_P(
    Radicals, EquationParseTable,
    ::testing::Values(ParseCase{"SQRT x", "(sqrt 'x')", {}}, ParseCase{"sqrt x y", "[(sqrt 'x') 'y']", {}},
                      ParseCase{"SQRT", "(sqrt ())", {"missing SQRT argument"}},
                      ParseCase{"SQRT x^2 OVER 2", "(over (sqrt (scripts 'x' ^'2')) '2')", {}},
                      ParseCase{"a SQRT b OVER c", "['a' (over (sqrt 'b') 'c')]", {}},
                      ParseCase{"SQRT {x OVER y}", "(sqrt (over 'x' 'y'))", {}},
                      // The argument is a scripted term, not a radical.
                      ParseCase{"SQRT SQRT x", "[(sqrt 'SQRT') 'x']", {}},
                      ParseCase{"NROOT 3 x", "(nroot '3' 'x')", {}},
                      ParseCase{"NROOT n^2 x_i", "(nroot (scripts 'n' ^'2') (scripts 'x' _'i'))", {}},
                      ParseCase{"NROOT", "(nroot () ())", {"missing NROOT degree", "missing NROOT argument"}},
                      ParseCase{"NROOT 3", "(nroot '3' ())", {"missing NROOT argument"}},
                      ParseCase{"x^SQRT y", "[(scripts 'x' ^'SQRT') 'y']", {}}));

// A script fills the free slot of the current node; when the slot is taken, the new script goes
// onto the slot's content. In "a^b^c^d", b fills the upper slot, c turns it into b^c, and d then
// wraps that whole content. A script sign where an operand is due is consumed and leaves an empty
// row, so in "x^^y" the y becomes a separate item.
INSTANTIATE_TEST_SUITE_P(
    Scripts, EquationParseTable,
    ::testing::Values(
        ParseCase{"x_i^2", "(scripts 'x' _'i' ^'2')", {}}, ParseCase{"x SUB i SUP 2", "(scripts 'x' _'i' ^'2')", {}},
        ParseCase{"x sup 2 sub i", "(scripts 'x' _'i' ^'2')", {}},
        ParseCase{"SUM FROM i TO n", "(limits 'SUM' _'i' ^'n')", {}},
        ParseCase{"int from a", "(limits 'int' _'a')", {}},
        // A filled slot nests; limits sticks on the outer node.
        ParseCase{"x_i FROM a", "(limits 'x' _(limits 'i' _'a'))", {}},
        ParseCase{"x TO a ^b", "(limits 'x' ^(scripts 'a' ^'b'))", {}},
        ParseCase{"x FROM a ^b", "(limits 'x' _'a' ^'b')", {}},
        ParseCase{"a^b^c", "(scripts 'a' ^(scripts 'b' ^'c'))", {}},
        ParseCase{"a_b_c", "(scripts 'a' _(scripts 'b' _'c'))", {}},
        ParseCase{"a^b^c^d", "(scripts 'a' ^(scripts (scripts 'b' ^'c') ^'d'))", {}},
        ParseCase{"a_b^c", "(scripts 'a' _'b' ^'c')", {}},
        // A braced Scripts base continues as the same node.
        ParseCase{"{a^b}^c", "(scripts 'a' ^(scripts 'b' ^'c'))", {}},
        ParseCase{"{a^b}_c", "(scripts 'a' _'c' ^'b')", {}},
        ParseCase{"{a^b} TO c", "(limits 'a' ^(limits 'b' ^'c'))", {}},
        // Each script argument is one primary.
        ParseCase{"x^{a b}", "(scripts 'x' ^['a' 'b'])", {}}, ParseCase{"x^a b", "[(scripts 'x' ^'a') 'b']", {}},
        ParseCase{"x^BOLD y", "(scripts 'x' ^(bold 'y'))", {}}, ParseCase{"x^y HAT", "(scripts 'x' ^(hat 'y'))", {}},
        ParseCase{"x HAT^2", "(scripts (hat 'x') ^'2')", {}}, ParseCase{"x SUB SUB", "(scripts 'x' _'SUB')", {}},
        ParseCase{"x^", "(scripts 'x' ^())", {}}, ParseCase{"x^^y", "[(scripts 'x' ^()) 'y']", {}},
        ParseCase{"^2", "[() '2']", {}}, ParseCase{"FROM TO", "(limits 'FROM' ^())", {}},
        ParseCase{"x SUBS i", "['x' 'SUBS' 'i']", {}}));

// Accent words are postfix and each wraps what stands before it, so the last one written ends up
// outermost. They bind before a prefix keyword does: "BOLD x HAT" is bold around a hat. With
// nothing before it an accent word is text, so "HAT HAT" puts a hat over the word HAT.
INSTANTIATE_TEST_SUITE_P(
    Accents, EquationParseTable,
    ::testing::Values(
        ParseCase{"x HAT", "(hat 'x')", {}}, ParseCase{"x hat", "(hat 'x')", {}},
        ParseCase{"x HAT BAR", "(bar (hat 'x'))", {}},
        ParseCase{"x ACUTE BAR BREVE CHECK CIRCLE DOT DDOT DDDOT GRAVE HAT TILDE VEC",
                  "(vec (tilde (hat (grave (dddot (ddot (dot (circle (check (breve (bar (acute 'x'))))))))))))",
                  {}},
        ParseCase{"HAT", "'HAT'", {}}, ParseCase{"HAT HAT", "(hat 'HAT')", {}},
        ParseCase{"{a b} VEC", "(vec ['a' 'b'])", {}}, ParseCase{"+ DOT", "(dot '+')", {}},
        ParseCase{"~ TILDE", "(tilde (space))", {}}, ParseCase{"` TILDE", "(tilde (thinspace))", {}},
        ParseCase{"^ BAR", "(bar ())", {}}, ParseCase{"{a # HAT}", "['a' (hat '#')]", {}},
        ParseCase{"a } HAT", "['a' (hat '}')]", {"unmatched right brace"}},
        // No accents after a keyword construct: the word is text there.
        ParseCase{"LEFT ( x RIGHT ) HAT", "[(left '(' ')' 'x') 'HAT']", {}},
        ParseCase{"BOLD x HAT", "(bold (hat 'x'))", {}}, ParseCase{"BOLD {x} HAT", "(bold (hat 'x'))", {}},
        ParseCase{"MATRIX {a} HAT", "[(matrix {'a'}) 'HAT']", {}},
        ParseCase{"BINOM a b BAR", "(binom 'a' (bar 'b'))", {}}, ParseCase{"ALIGNL x HAT", "(alignl (hat 'x'))", {}},
        ParseCase{"{ALIGNC } HAT", "(hat ())", {"missing ALIGNC argument"}}, ParseCase{"x HATS", "['x' 'HATS']", {}}));

// Missing arguments are treated in two ways. BOLD and BINOM fill the gap with an empty row and
// stay silent, while an ALIGN keyword reports it and leaves an empty row instead of its own node.
// In "ALIGNC ALIGNC" the outer one finds a token and keeps its node, and the inner one reports.
// "}", "#", "&" and RIGHT do not count as an argument for ALIGN.
INSTANTIATE_TEST_SUITE_P(
    Keywords, EquationParseTable,
    ::testing::Values(
        ParseCase{"BOLD x y", "[(bold 'x') 'y']", {}}, ParseCase{"ital x", "(ital 'x')", {}},
        ParseCase{"FUNC sin x", "[(func 'sin') 'x']", {}},
        ParseCase{"UNDERLINE x OVERLINE y PHANTOM z", "[(underline 'x') (overline 'y') (phantom 'z')]", {}},
        ParseCase{"BOLD", "(bold ())", {}}, ParseCase{"BOLDX x", "['BOLDX' 'x']", {}},
        ParseCase{"alignc x", "(alignc 'x')", {}}, ParseCase{"ALIGNL x ALIGNR y", "[(alignl 'x') (alignr 'y')]", {}},
        ParseCase{"ALIGNL", "()", {"missing ALIGNL argument"}},
        ParseCase{"{alignc }", "()", {"missing ALIGNC argument"}},
        ParseCase{"x AlignR # y", "['x' () '#' 'y']", {"missing ALIGNR argument"}},
        ParseCase{"x ALIGNL & y", "['x' () '&' 'y']", {"missing ALIGNL argument"}},
        ParseCase{"ALIGNR right", "[() 'right']", {"missing ALIGNR argument"}},
        ParseCase{"ALIGNC ALIGNC", "(alignc ())", {"missing ALIGNC argument"}},
        ParseCase{"ALIGNC ALIGNC x", "(alignc (alignc 'x'))", {}}, ParseCase{"BINOM a b", "(binom 'a' 'b')", {}},
        ParseCase{"BINOMSM {n} k", "(binomsm 'n' 'k')", {}}, ParseCase{"BINOM a", "(binom 'a' ())", {}},
        ParseCase{"LONGDIV x", "(longdiv 'x')", {}}, ParseCase{"longdivs {x y}", "(longdiv ['x' 'y'])", {}},
        ParseCase{"HORZ 10 x", "'x'", {kDisplacement}}, ParseCase{"VERT 2 {a b} c", "[['a' 'b'] 'c']", {kDisplacement}},
        ParseCase{"SCALESYM 150 SUM", "'SUM'", {kDisplacement}}, ParseCase{"HORZ", "()", {kDisplacement}},
        ParseCase{"HORZ 10 x HAT", "(hat 'x')", {kDisplacement}},
        // Keywords elsewhere are text in a primary position.
        ParseCase{"SUB FROM RIGHT", "(limits 'SUB' _'RIGHT')", {}},
        ParseCase{"RIGHT SUB", "(scripts 'RIGHT' _())", {}}));

// A separator opens a new part even with nothing after it: "STACK {a # b #}" has three rows and
// "MATRIX {&}" two empty cells. Matrix rows keep their own lengths and are not padded. Separators
// inside a nested group are text and do not split the outer construct.
INSTANTIATE_TEST_SUITE_P(
    StacksAndMatrices, EquationParseTable,
    ::testing::Values(ParseCase{"STACK {a # b}", "(stack 'a' 'b')", {}},
                      ParseCase{"STACK {a # b #}", "(stack 'a' 'b' ())", {}},
                      ParseCase{"STACKALIGN {x & = y # z}", "(stack ['x' '&' '=' 'y'] 'z')", {}},
                      ParseCase{"STACK {}", "(stack ())", {}},
                      ParseCase{"STACK x y", "[(stack 'x') 'y']", {"STACK requires a braced argument"}},
                      ParseCase{"STACK", "(stack ())", {"STACK requires a braced argument"}},
                      ParseCase{"STACK {a # b", "(stack 'a' 'b')", {"unclosed STACK"}},
                      ParseCase{"STACK {a {b # c}", "(stack ['a' ['b' '#' 'c']])", {"unclosed STACK"}},
                      ParseCase{"MATRIX {a & b # c}", "(matrix {'a' 'b'} {'c'})", {}},
                      ParseCase{"MATRIX {a & b", "(matrix {'a' 'b'})", {"unclosed MATRIX"}},
                      ParseCase{"MATRIX {a #", "(matrix {'a'} {()})", {"unclosed MATRIX"}},
                      ParseCase{"MATRIX x", "(matrix {'x'})", {"MATRIX requires a braced argument"}},
                      ParseCase{"MATRIX", "(matrix {()})", {"MATRIX requires a braced argument"}},
                      ParseCase{"MATRIX {}", "(matrix {()})", {}}, ParseCase{"MATRIX {&}", "(matrix {() ()})", {}},
                      ParseCase{"MATRIX {a & # b & c & d}", "(matrix {'a' ()} {'b' 'c' 'd'})", {}},
                      ParseCase{"MATRIX {a b & c OVER d}", "(matrix {['a' 'b'] (over 'c' 'd')})", {}},
                      ParseCase{"MATRIX {{a & b} & c}", "(matrix {['a' '&' 'b'] 'c'})", {}},
                      ParseCase{"MATRIX {MATRIX {a & b} & c}", "(matrix {(matrix {'a' 'b'}) 'c'})", {}}));

// The dump prints both delimiters before the body. Tokens such as ^, ~, # or & used as delimiters
// turn into ".", the mark of a missing delimiter, but without a message. In "LEFT ( a OVER RIGHT
// )" the denominator consumes RIGHT as text, so ")" becomes body content and no RIGHT is left to
// match.
INSTANTIATE_TEST_SUITE_P(
    LeftRight, EquationParseTable,
    ::testing::Values(
        ParseCase{"LEFT ( x RIGHT )", "(left '(' ')' 'x')", {}},
        ParseCase{"left [ a b right ]", "(left '[' ']' ['a' 'b'])", {}},
        ParseCase{"LEFT ( x", "(left '(' '.' 'x')", {"LEFT has no matching RIGHT"}},
        ParseCase{"LEFT LANGLE x RIGHT RANGLE", "(left 'LANGLE' 'RANGLE' 'x')", {}},
        ParseCase{"LEFT { x RIGHT }", "(left 'LBRACE' 'RBRACE' 'x')", {}},
        ParseCase{"LEFT \\{ x RIGHT \\}", "(left '{' '}' 'x')", {}},
        ParseCase{"LEFT ^ x RIGHT ~", "(left '.' '.' 'x')", {}}, ParseCase{"LEFT # RIGHT &", "(left '.' '.' ())", {}},
        ParseCase{"LEFT _ RIGHT `", "(left '.' '.' ())", {}},
        ParseCase{"LEFT | x RIGHT line", "(left '|' 'line' 'x')", {}},
        ParseCase{"LEFT", "(left '.' '.' ())", {"missing delimiter", "LEFT has no matching RIGHT"}},
        ParseCase{"LEFT ( x RIGHT", "(left '(' '.' 'x')", {"missing delimiter"}},
        // Only RIGHT ends the body; "}", "#" and "&" are text in it.
        ParseCase{"LEFT ( a } # & b RIGHT )", "(left '(' ')' ['a' '}' '#' '&' 'b'])", {"unmatched right brace"}},
        ParseCase{"{LEFT ( a } RIGHT )", "(left '(' ')' ['a' '}'])", {"unmatched right brace", kUnclosedGroup}},
        // An inner LEFT claims the first RIGHT.
        ParseCase{"LEFT ( LEFT [ x RIGHT ] RIGHT )", "(left '(' ')' (left '[' ']' 'x'))", {}},
        ParseCase{"LEFT ( LEFT [ x RIGHT ]", "(left '(' '.' (left '[' ']' 'x'))", {"LEFT has no matching RIGHT"}},
        ParseCase{"LEFT ( a OVER b RIGHT )", "(left '(' ')' (over 'a' 'b'))", {}},
        ParseCase{"LEFT ( a OVER RIGHT )", "(left '(' '.' [(over 'a' 'RIGHT') ')'])", {"LEFT has no matching RIGHT"}}));

// Parsing starts at depth 1 and each brace adds one level, so the boundary lies between 63 and 64
// groups.
TEST(EquationParser, NestingLimitBoundaryForGroups) {
    auto braces = [](std::size_t n) { return std::string(n, '{') + "x" + std::string(n, '}'); };
    // 63 groups put x at depth 64, the last depth allowed.
    const EquationPreview inside = equation_from_source(braces(63));
    EXPECT_EQ(dump_equation_node(inside.root), "'x'");
    EXPECT_TRUE(inside.diagnostics.empty());

    // Both sizes give the same result: parsing stops at the first level beyond the limit, so the
    // six extra braces of the second size are never opened.
    for (const std::size_t n : {std::size_t{64}, std::size_t{70}}) {
        const EquationPreview cut = equation_from_source(braces(n));
        EXPECT_EQ(dump_equation_node(cut.root), "()");
        // The guard reports while the groups are still open, and their messages follow as they
        // unwind: 1 + 64 = 65 entries.
        std::vector<std::string> expected{kNesting};
        // Every group opened below the limit reaches the end of the tokens.
        expected.insert(expected.end(), 64, kUnclosedGroup);
        EXPECT_EQ(cut.diagnostics, expected) << n;
    }
}

TEST(EquationParser, NestingLimitBoundaryForKeywordsAndLeft) {
    // Units need their trailing space, or repeated keywords would fuse into one word and be read
    // as plain text.
    auto repeat = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    // The argument of the 63rd BOLD sits at depth 64, which is still allowed.
    const EquationPreview bold63 = equation_from_source(repeat("BOLD ", 63) + "x");
    EXPECT_TRUE(bold63.diagnostics.empty());
    EXPECT_EQ(dump_equation_node(bold63.root), repeat("(bold ", 63) + "'x'" + std::string(63, ')'));

    // One level deeper the innermost argument becomes an empty row. The guard's message stands
    // alone because BOLD does not report a missing argument.
    const EquationPreview bold64 = equation_from_source(repeat("BOLD ", 64) + "x");
    EXPECT_EQ(bold64.diagnostics, std::vector<std::string>{kNesting});
    EXPECT_EQ(dump_equation_node(bold64.root), repeat("(bold ", 64) + "()" + std::string(64, ')'));

    // The guard looks at the depth before it looks for tokens: the 64th
    // BOLD trips it with nothing left to read, and a BINOM at depth 64 trips
    // it once for each argument.
    EXPECT_TRUE(equation_from_source(repeat("BOLD ", 63)).diagnostics.empty());
    EXPECT_EQ(equation_from_source(repeat("BOLD ", 64)).diagnostics, std::vector<std::string>{kNesting});
    // BINOM itself is accepted at depth 64 and keeps its node, but its two arguments would be at
    // depth 65.
    const EquationPreview binom = equation_from_source(repeat("BOLD ", 63) + "BINOM a b");
    EXPECT_EQ(binom.diagnostics, (std::vector<std::string>{kNesting, kNesting}));
    EXPECT_EQ(dump_equation_node(binom.root), repeat("(bold ", 63) + "(binom () ())" + std::string(63, ')'));
    // With one BOLD fewer the arguments sit at depth 64 and both pass.
    EXPECT_TRUE(equation_from_source(repeat("BOLD ", 62) + "BINOM a b").diagnostics.empty());

    const EquationPreview left63 = equation_from_source(repeat("LEFT ( ", 63) + "x");
    EXPECT_EQ(left63.diagnostics, std::vector<std::string>(63, "LEFT has no matching RIGHT"));

    const EquationPreview left64 = equation_from_source(repeat("LEFT ( ", 64) + "x");
    // The innermost LEFT has its body cut away and still reports its missing RIGHT, so all 64
    // follow the guard's message.
    std::vector<std::string> expected{kNesting};
    expected.insert(expected.end(), 64, "LEFT has no matching RIGHT");
    EXPECT_EQ(left64.diagnostics, expected);

    // Script arguments go through the same guard.
    const EquationPreview scripts = equation_from_source(repeat("x^{", 64) + "y");
    // A unit holds a script and a group but counts as one level, so 64 units give the same list as
    // 64 bare braces.
    std::vector<std::string> scripts_expected{kNesting};
    scripts_expected.insert(scripts_expected.end(), 64, kUnclosedGroup);
    EXPECT_EQ(scripts.diagnostics, scripts_expected);

    // The guard inside a matrix (which sits at depth 1): the open groups,
    // then the matrix, report.
    const EquationPreview matrix = equation_from_source("MATRIX {a & " + std::string(70, '{') + "b}");
    // The matrix takes one of the 64 levels, so 63 of the 70 braces open before the guard trips.
    std::vector<std::string> matrix_expected{kNesting};
    matrix_expected.insert(matrix_expected.end(), 63, kUnclosedGroup);
    matrix_expected.push_back("unclosed MATRIX");
    EXPECT_EQ(matrix.diagnostics, matrix_expected);
}

TEST(EquationParser, ChainsBuildDeepTreesWithoutTheGuard) {
    // Accents, scripts and fractions chain in loops at one nesting level.
    std::string accents = "x";
    std::string scripts = "x";
    std::string fractions = "x";
    // 200 links are more than three times the nesting limit, yet the longest sources, scripts and
    // fractions, come to 401 tokens. That stays under the 512-token budget, beyond which no tree
    // would be built.
    for (int i = 0; i < 200; ++i) {
        accents += " HAT";
        scripts += "^x";
        fractions += " OVER x";
    }
    for (const std::string& source : {accents, scripts, fractions}) {
        const EquationPreview preview = equation_from_source(source);
        EXPECT_TRUE(preview.diagnostics.empty()) << source.substr(0, 20);
    }
    const EquationPreview accented = equation_from_source(accents);
    // The pointer walks through the tree owned by accented, which has to outlive the loop.
    const EquationNode* node = &accented.root;
    int levels = 0;
    // get_if yields null for another node kind, which ends the walk at the base x.
    while (const auto* accent = node->get_if<EquationNode::Accent>()) {
        node = &accent->body.get();
        ++levels;
    }
    EXPECT_EQ(levels, 200);
    EXPECT_EQ(dump_equation_node(*node), "'x'");
}

TEST(EquationParser, EveryConstructClosesAndTheGuardTakesTheRest) {
    // If a construct failed to consume its own closer, that token would turn up in the next item
    // or as a diagnostic.
    const ParsedEquation clean =
        parse_equation_tokens(tokenize_equation("{a^{b}} BOLD {LEFT ( c RIGHT )} MATRIX {d & e}"));
    EXPECT_EQ(dump_equation_node(clean.root), "[(scripts 'a' ^'b') (bold (left '(' ')' 'c')) (matrix {'d' 'e'})]");
    EXPECT_TRUE(clean.diagnostics.empty());

    // Past the nesting limit the rest of the tokens, "y" included, is cut.
    const ParsedEquation guarded =
        parse_equation_tokens(tokenize_equation(std::string(80, '{') + "x" + std::string(80, '}') + " y"));
    // Without the cut, y would stand as a second item beside the group.
    EXPECT_EQ(dump_equation_node(guarded.root), "()");
    // Has to be an ASSERT, since front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(guarded.diagnostics.empty());
    EXPECT_EQ(guarded.diagnostics.front(), kNesting);
}

// Each construct stops its rows at its own tokens and leaves them to itself;
// a delimiter is exactly one token.
INSTANTIATE_TEST_SUITE_P(
    StopsAndDelimiters, EquationParseTable,
    ::testing::Values(ParseCase{"{a b} c", "[['a' 'b'] 'c']", {}},
                      ParseCase{"STACK {a & b}", "(stack ['a' '&' 'b'])", {}},
                      ParseCase{"LEFT ( a Right b", "(left '(' 'b' 'a')", {}},
                      ParseCase{"LEFT ( a RIGHTS", "(left '(' '.' ['a' 'RIGHTS'])", {"LEFT has no matching RIGHT"}},
                      ParseCase{"MATRIX {a RIGHT & b}", "(matrix {['a' 'RIGHT'] 'b'})", {}},
                      ParseCase{"LEFT { x RIGHT | y", "[(left 'LBRACE' '|' 'x') 'y']", {}},
                      ParseCase{"LEFT LANGLE ^ x RIGHT RBRACE", "(left 'LANGLE' 'RBRACE' [() 'x'])", {}},
                      ParseCase{"LEFT ^ x RIGHT", "(left '.' '.' 'x')", {"missing delimiter"}}));

}  // namespace
}  // namespace vt
