#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equation/equation_dump.hpp"
#include "equation/equation_preview.hpp"

namespace vt {
namespace {

struct ParseCase {
    const char* source;
    const char* tree;
    std::vector<std::string> diagnostics;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.source; }

class EquationParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EquationParseTable, BuildsTreeAndDiagnostics) {
    const ParseCase& c = GetParam();
    const EquationPreview preview = equation_from_source(c.source);
    EXPECT_EQ(preview.source, c.source);
    EXPECT_EQ(dump_equation_node(preview.root), c.tree);
    EXPECT_EQ(preview.diagnostics, c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(Basics, EquationParseTable, ::testing::Values(
    ParseCase{"", "()", {}},
    ParseCase{" \t\n ", "()", {}},
    ParseCase{"x", "'x'", {}},
    ParseCase{"{}", "()", {}},
    ParseCase{"{a}", "'a'", {}},
    ParseCase{"{a b}", "['a' 'b']", {}},
    ParseCase{"a OVER", "(over 'a' ())", {"missing fraction denominator"}}
));

}  // namespace
}  // namespace vt
