// equation-latex and latex-wp from the command line: the converted text on
// standard output, each diagnostic on standard error behind a tab and
// "warning: ", and status 0 whatever the diagnostics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace vt {
namespace {

using test::run_program;

// Runs the two equation converters as a user would and compares exit status, standard output and
// standard error exactly. Successful runs are rows of this type: the arguments go to the program,
// and the other two strings must match its streams byte for byte, final newline included. It has
// no field for the exit status because expect_success demands 0, even when a row expects warnings.
// Usage errors exit with 1, so their tests call run_program themselves.
struct CommandCase {
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

// Both converters share these two texts. The leading tab and closing newline are part of them
// because the streams are compared whole.
const std::string kRetained = "\twarning: Unsupported LaTeX retained as LATEXHEX; shown literally, never executed\n";
const std::string kBudget = "\twarning: Equation exceeds the 512-token preview budget; source retained\n";

void expect_success(const CommandCase& c) {
    std::string shown;
    // Brackets keep argument boundaries visible in a failure message: an empty source shows as
    // [equation-latex][].
    for (const auto& a : c.args) shown += "[" + a + "]";
    const auto r = run_program(c.args);
    EXPECT_EQ(r.exit_status, 0) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
}

TEST(EquationLatexCommand, PrintsLatexThenWarnings) {
    const CommandCase cases[] = {
        // Several words are joined with one blank: the source is "x = 1".
        {{"equation-latex", "x", "=", "1"}, "x=1\n", ""},
        {{"equation-latex", "x over y"}, "\\frac{x}{y}\n", ""},
        {{"equation-latex", "x", "over", "y"}, "\\frac{x}{y}\n", ""},
        // Trailing blanks of the LaTeX are kept.
        {{"equation-latex", "alpha"}, "\\alpha \n", ""},
        {{"equation-latex", "SUM FROM i TO n"}, "\\sum \\limits_{i}^{n}\n", ""},
        {{"equation-latex", "x FROM a TO b"}, "\\mathop{x}\\limits_{a}^{b}\n", ""},
        {{"equation-latex", ""}, "{}\n", ""},
        {{"equation-latex", "a OVER"}, "\\frac{a}{{}}\n", "\twarning: missing fraction denominator\n"},
        {{"equation-latex", "{ a OVER }"},
         "\\frac{a}{\\}}\n",
         "\twarning: unmatched right brace\n\twarning: unclosed equation group\n"},
        {{"equation-latex", "LATEXHEX 5c66726163"}, "\\backslash frac\n", kRetained},
        // Bytes that are not UTF-8 become U+FFFD.
        {{"equation-latex", "x\xff", "y"}, "x\xEF\xBF\xBDy\n", ""},
    };
    for (const auto& c : cases) expect_success(c);
}

TEST(EquationLatexCommand, TokenBudgetKeepsTheSourceAsText) {
    // 512 one-letter words make exactly 512 tokens, which is still within the budget: the equation
    // is converted and the blanks between the letters disappear.
    std::vector<std::string> args = {"equation-latex"};
    for (int i = 0; i < 512; ++i) args.push_back("x");
    std::string joined = "x";
    for (int i = 1; i < 512; ++i) joined += "x";
    expect_success({args, joined + "\n", ""});

    // The 513th token tips it over. The source now comes back as text, so its blanks stay and # is
    // escaped as \#.
    args.push_back("#");
    std::string kept = "x";
    for (int i = 1; i < 512; ++i) kept += " x";
    expect_success({args, kept + " \\#\n", kBudget});
}

// Leaving the source out is an error, whereas an empty argument is a valid source that prints {}.
TEST(EquationLatexCommand, NoSourceIsAUsageError) {
    const auto r = run_program({"equation-latex"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "velloc-tessaron: usage: velloc-tessaron equation-latex SOURCE\n");
}

TEST(LatexWpCommand, PrintsSourceThenWarnings) {
    // In the LATEXHEX rows the digits are the bytes of the whole argument, not just of the
    // unsupported part: \mathcal{A} has 11 bytes and gives 22 digits, and é appears as its two
    // UTF-8 bytes, c3a9.
    const CommandCase cases[] = {
        {{"latex-wp", "\\frac{a+b}{c}"}, "{ { a + b } OVER { c } }\n", ""},
        {{"latex-wp", "x^2"}, "x ^ { 2 }\n", ""},
        {{"latex-wp", "\\begin{pmatrix}a & b\\\\ c & d\\end{pmatrix}"},
         "LEFT ( MATRIX { a & b # c & d  } RIGHT )\n",
         ""},
        {{"latex-wp", ""}, "\n", ""},
        {{"latex-wp", "\\mathcal{A}"}, "LATEXHEX 5c6d61746863616c7b417d\n", kRetained},
        {{"latex-wp", "\\alpha + \xC3\xA9 $"}, "LATEXHEX 5c616c706861202b20c3a92024\n", kRetained},
        // Converted source is parsed and its diagnostics shown.
        {{"latex-wp", "\\mathrm{x} \\left( y"}, "FUNC { x } LEFT ( y\n", "\twarning: LEFT has no matching RIGHT\n"},
    };
    for (const auto& c : cases) expect_success(c);
}

// Unlike equation-latex, this command neither joins words nor replaces bad bytes: both are usage
// errors.
TEST(LatexWpCommand, TakesExactlyOneUtf8Argument) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"latex-wp"}, {"latex-wp", "x", "y"}, {"latex-wp", "x^\xff"}}) {
        const auto r = run_program(args);
        // The rows have 1, 3 and 2 arguments, so the count alone tells which one failed.
        EXPECT_EQ(r.exit_status, 1) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_EQ(r.err, "velloc-tessaron: usage: velloc-tessaron latex-wp 'MATH_SOURCE'\n") << args.size();
    }
}

TEST(LatexWpCommand, ConvertedSourceOverTheBudgetIsKeptAsText) {
    // The argument has no blanks; the conversion puts one between letters, which makes 513 tokens,
    // one over the budget. The converted source is still printed in full.
    std::string latex;
    for (int i = 0; i < 513; ++i) latex += "x";
    std::string source = "x";
    for (int i = 1; i < 513; ++i) source += " x";
    expect_success({{"latex-wp", latex}, source + "\n", kBudget});
}

}  // namespace
}  // namespace vt
