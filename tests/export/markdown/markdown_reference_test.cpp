// The importer against the direct transcription of its rules: equal
// documents on random texts built from the syntax's pieces, on the fuzz
// corpus, and on the hostile shapes that made the plain search quadratic.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "export/markdown/element_dump.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/markdown/markdown_inline.hpp"
#include "export/markdown/markdown_reference.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

// Both ways in: from a copy of the text, and from bytes the document keeps.
void expect_same(const std::string& text) {
    const Document reference = test::reference_import_markdown(text);
    const Document copied = import_markdown(text);
    const Document kept = import_markdown(std::make_shared<const Bytes>(text.begin(), text.end()));
    for (const Document* fast : {&copied, &kept}) {
        EXPECT_EQ(*fast, reference) << "text: " << ::testing::PrintToString(text)
                                    << "\nfast:      " << test::dump_elements(*fast)
                                    << "\nreference: " << test::dump_elements(reference);
    }
}

// Pieces that start, close or disturb every rule, and plain filler.
const std::vector<std::string> kPieces = {"$",       "$$",    "\\[",  "\\]",    "\\(",    "\\)", "\\",
                                          "\\\\",    "`",     "``",   "```",    "~~~",    "#",   "# ",
                                          "##",      "**",    "*",    "__",     "_",      "<u>", "</u>",
                                          "<",       "[",     "](",   ")",      "(",      "]",   "\n",
                                          "\r\n",    " ",     "\t",   "a",      "bc",     "x^2", "\\frac{1}{2}",
                                          "\\alpha", "latex", "math", "\u00e9", "\u3000", "\r",  "!",
                                          "{",       "}",     "~",    "\\*",    "\\$",    "\\`", "1",
                                          "&#9;",    "&",     "\\\n"};

std::string random_text(std::mt19937& random, std::size_t pieces) {
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(random)];
    return text;
}

TEST(MarkdownReference, RandomTextsGiveTheSameDocuments) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const std::size_t pieces = static_cast<std::size_t>(1 + round % 120);
        expect_same(random_text(random, pieces));
        if (HasFailure()) break;
    }
}

TEST(MarkdownReference, RandomTextsFromFewPiecesGiveTheSameDocuments) {
    // Two or three kinds of piece at a time repeat each other far more, which
    // is where remembered answers are reused.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        const std::vector<std::string> few = {kPieces[pick(random)], kPieces[pick(random)], kPieces[pick(random)]};
        std::uniform_int_distribution<std::size_t> which(0, few.size() - 1);
        std::string text;
        const int length = 1 + round % 60;
        for (int i = 0; i < length; ++i) text += few[which(random)];
        expect_same(text);
        if (HasFailure()) break;
    }
}

TEST(MarkdownReference, DeepTextsGiveTheSameDocuments) {
    // Parsing from deep levels on: the nesting limit on both sides.
    std::mt19937 random(99);
    for (int round = 0; round < 1000; ++round) {
        const std::string text = random_text(random, 40);
        const std::uint32_t depth = static_cast<std::uint32_t>(28 + round % 7);
        Document fast;
        parse_markdown_inline(fast, text, depth);
        Document reference;
        test::reference_parse_markdown_inline(reference, text, depth);
        EXPECT_EQ(fast, reference) << ::testing::PrintToString(text) << " at depth " << depth;
        if (HasFailure()) break;
    }
}

TEST(MarkdownReference, HostileShapesGiveTheSameDocuments) {
    const std::vector<std::string> units = {"[",   "\\(",  "\\[",   "<u>",     "<u>a\\</u>", "*a\\*",
                                            "$",   "`",    "*",     "_",       "$a\\$",      "[a](b",
                                            "[a]", "``a`", "`a``b", "**a\\**", "\\\\$",      "# "};
    for (const std::string& unit : units) {
        std::string text;
        while (text.size() < 3000) text += unit;
        expect_same(text);
    }
    // Backtick runs of falling length, each longer than all after it.
    std::string falling;
    for (std::size_t n = 60; n > 0; --n) falling += std::string(n, '`') + "x";
    expect_same(falling);
    std::string rising;
    for (std::size_t n = 1; n <= 60; ++n) rising += std::string(n, '`') + "x";
    expect_same(rising + falling);
}

TEST(MarkdownReference, FuzzCorpusGivesTheSameDocuments) {
    const std::filesystem::path corpus = std::filesystem::path(VT_SOURCE_DIR) / "fuzz/export/corpus/markdown_roundtrip";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const Bytes bytes = test::read_file(entry.path().string());
        std::string text(bytes.begin(), bytes.end());
        // A zero byte before a short unit asks the fuzz target to repeat it to
        // 64 KiB;
        // the reference, being quadratic, gets a few KiB of it.
        if (text.size() > 1 && text.front() == '\0') {
            const std::string unit = text.substr(1);
            text.clear();
            while (text.size() < 4096) text += unit;
        }
        // The target reads its bytes as UTF-8 the way opening a file does.
        if (!is_valid_utf8(text)) text = utf8_lossy(text);
        expect_same(text);
        ++files;
    }
    EXPECT_GT(files, 0u);
}

TEST(MarkdownReference, ImportTableAgrees) {
    // A few texts with every rule at once.
    for (const char* text : {"# T *i* **b** <u>u</u> [l](t) `c` $m$ \\[d\\] \\(p\\) \\* \\",
                             "```math\nx\n```\n```\ny\n```\nz\n", "a\r\n\r\n~~~latex\n\\alpha\n", "####### x\n# y"}) {
        expect_same(text);
    }
}

}  // namespace
}  // namespace vt
