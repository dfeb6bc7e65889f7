// Typesets the writer's output with lualatex (a missing lualatex is a
// failure: the install script provides it): every form the writer produces must compile, limits on a base
// that is not a math operator included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/equation/equation_preview.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

bool have_lualatex() { return std::system("command -v lualatex >/dev/null 2>&1") == 0; }

// True when the formulas compile to a PDF.
bool compiles(const std::string& formulas) {
    test::TempDir dir;
    const std::string tex =
        "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n"
        "\\begin{document}\n" +
        formulas + "\\end{document}\n";
    test::write_file(dir.file("t.tex"), Bytes(tex.begin(), tex.end()));
    const std::string command = "cd '" + dir.path() +
                                "' && lualatex -interaction=nonstopmode -halt-on-error t.tex "
                                ">/dev/null 2>&1 </dev/null";
    return std::system(command.c_str()) == 0;
}

std::string formula(const char* source) {
    return "\\(\\displaystyle " + equation_to_latex(equation_from_source(source)) + "\\)\n\n";
}

TEST(LatexWriterTypesets, EveryFormCompilesWithLualatex) {
    ASSERT_TRUE(have_lualatex()) << "lualatex is not installed; run scripts/install-deps";
    // The bare \limits after a letter is what LaTeX refuses; the check below
    // is meaningful only while that holds.
    ASSERT_FALSE(compiles("\\(x\\limits_{a}^{b}\\)\n"));

    std::string formulas;
    for (const char* source : {
             "x FROM a TO b",
             "le FROM a",
             "alpha TO b",
             "{} FROM a",
             "x_i FROM a",
             "SUM FROM i TO n",
             "prod FROM i",
             "int FROM 0 TO 1",
             "lim FROM x",
             "FUNC {a b} FROM x",
             "{sin x} FROM a",
             "SUM FROM {ALIGNL i} TO {ALIGNR n}",
             "x^2 + 1 OVER 2",
             "a OVERSM {ALIGNR b}",
             "NROOT 3 x",
             "BINOMSM n k",
             "LONGDIV 12",
             "x~y`z",
             "LEFT LANGLE x RIGHT RANGLE",
             "LEFT { x RIGHT LINE",
             "LEFT LFLOOR x RIGHT DLINE",
             "MATRIX {a & b # c}",
             "MATRIX {ALIGNL a & b # c}",
             "STACK {a # ALIGNR b}",
             "STACK {a # b #}",
             "x HAT BAR",
             "x ACUTE BREVE CHECK CIRCLE DOT DDOT DDDOT GRAVE TILDE VEC",
             "BOLD x ITAL y FUNC z UNDERLINE u OVERLINE o PHANTOM p",
             "alpha Gamma ALPHA Omicron varsigma",
             "times union pm le approx infinity partial dotsaxis dotslow dotsvert dotsdiag intersect",
             "# $ % & _ \\{ \\} \\ ^",
             "\xE2\x84\x9D \xF0\x9D\x94\xB8 \xF0\x9D\x9F\x98 \xC2\xB1 \xE2\x88\x93",
             "LATEXHEX 5c66726163",
             "{a b^2}^3",
             "{a b_i}_j",
             "x' SUB 1 SUP 2",
             "{x'} SUB 1 SUP 2",
             "x' SUP 2",
             "a\x01"
             "b\x7f"
             "c",
             "LATEXHEX 610a0a62",  // a blank line in retained LaTeX
             "ALIGNL {x^2} ^3",
             "{a ALIGNR {x_1}}_2",
             "x^2 '",
             "x^2 '^3",
             "ALIGNC {x^2} {' y}",
             "STACK {a # [ b ]}",
             "STACK {[ # * c}",
             "MATRIX {a # [ & *}",
             "MATRIX {1&2&3&4&5&6&7&8&9&0}",
             "MATRIX {a # 1&2&3&4&5&6&7&8&9&0&1}",
             "NROOT ] x",
             "NROOT {[ 3 ]} x",
             "NROOT {] SUB 2} x",
         }) {
        formulas += formula(source);
    }
    EXPECT_TRUE(compiles(formulas));
}

}  // namespace
}  // namespace vt
