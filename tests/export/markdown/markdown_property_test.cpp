// The Markdown export read back by the import: random documents, and the
// documents random Markdown texts give, come back as they were apart from
// what Markdown leaves out (markdown_kept.hpp); the Markdown of what came
// back writes itself again byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "export/markdown/markdown_export.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/markdown/markdown_kept.hpp"
#include "export/markdown/random_document.hpp"

namespace vt {
namespace {

// Bytes with line ends and marks more often than chance gives them.
std::vector<std::uint8_t> random_bytes(std::mt19937& random, std::size_t most) {
    std::uniform_int_distribution<std::size_t> length(1, most);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<std::uint8_t> bytes(length(random));
    for (std::uint8_t& b : bytes) {
        const int k = kind(random);
        b = static_cast<std::uint8_t>(k == 0 ? 96 : k == 1 ? 160 + byte(random) % 12 : byte(random));
    }
    return bytes;
}

// Where two texts first differ, with some of each around it.
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 40 ? at - 40 : 0;
    return "expected ..." + a.substr(from, 100) + "\n     got ..." + b.substr(from, 100);
}

// A text to look at in a failure: control characters and line ends shown.
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\u240A\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += "\\x" + std::to_string(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

TEST(MarkdownProperty, RandomDocumentsReadBackTheSame) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const Document document = test::document_from_bytes(random_bytes(random, 48));
        const std::string markdown = export_markdown(document);
        const Document back = import_markdown(markdown);
        const std::string kept = test::markdown_kept(document);
        const std::string kept_back = test::markdown_kept(back);
        ASSERT_EQ(kept_back, kept) << "round " << round << "\n" << first_difference(kept, kept_back) << "\n" << shown(markdown);
        const std::string again = export_markdown(back);
        const std::string third = export_markdown(import_markdown(again));
        ASSERT_EQ(third, again) << "round " << round << "\n" << first_difference(again, third) << "\n" << shown(again);
    }
}

// Texts of the characters Markdown reads as syntax, line ends among them.
std::string random_markdown(std::mt19937& random, std::size_t most) {
    static const std::vector<std::string> kPieces = {
        "\n", "\n", "\n\n", " ", "  ", "\t", "a", "b c", "- ", "* ", "+ ", "1. ", "2) ", "> ", ">", "# ", "```", "~~~",
        "---", "***", "===", "|", "| a | b |\n|---|---|\n", "\\", "`", "*", "_", "~~", "$", "$$", "[", "](", ")", "<u>",
        "</u>", "<div>", "&amp;", "&#42;", "http://x.com/a", "www.y.org", "![i](p)", "[r]: http://r.org\n", "[r]",
        "    ", "\u00e9", "\r\n", "$x$", "x^2", "!", "&",
    };
    std::uniform_int_distribution<std::size_t> length(1, most);
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += kPieces[piece(random)];
    return text;
}

// Whether every attribute switched on is switched off again, the last one
// on first.
bool attributes_nest(const Document& document) {
    std::vector<std::uint8_t> open;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const auto* a = std::get_if<element_kind::Attribute>(&document.elements[i].kind);
        if (!a) continue;
        if (a->on) {
            open.push_back(a->attribute);
        } else if (open.empty() || open.back() != a->attribute) {
            return false;
        } else {
            open.pop_back();
        }
    }
    return open.empty();
}

// A Markdown text's document, written and read back, is the same document,
// and its Markdown writes itself again byte for byte.
testing::AssertionResult writes_itself(const std::string& text) {
    const Document first = import_markdown(text);
    if (!attributes_nest(first)) return testing::AssertionFailure() << "attributes not nested\n" << shown(text);
    const std::string markdown = export_markdown(first);
    const Document back = import_markdown(markdown);
    const std::string kept = test::markdown_kept(first);
    const std::string kept_back = test::markdown_kept(back);
    if (kept_back != kept) {
        return testing::AssertionFailure() << first_difference(kept, kept_back) << "\n"
                                           << shown(text) << "\n--- written:\n" << shown(markdown);
    }
    if (export_markdown(back) != markdown) {
        return testing::AssertionFailure() << "written again differently\n" << shown(text) << "\n---\n" << shown(markdown);
    }
    return testing::AssertionSuccess();
}

TEST(MarkdownProperty, ImportedTextsWriteThemselves) {
    std::mt19937 random(20240612);
    for (int round = 0; round < 4000; ++round) {
        ASSERT_TRUE(writes_itself(random_markdown(random, 24))) << "round " << round;
    }
}

// Texts that once came back otherwise, each at its smallest.
TEST(MarkdownProperty, TextsThatCameBackOtherwise) {
    using namespace std::string_literals;
    std::vector<std::string> texts = {
        // U+0000 goes on in the word of a web address, so its escapes would
        // go into the link.
        "www.a\0`"s,
        "www.a\0\\!"s,
        // A scheme followed by a character of a domain that is no ASCII
        // letter or digit starts an address.
        "http://\uFFFD*x",
        "a http://\u00A9x\\[",
        // "www." starts an address whatever follows it.
        "www.\\!",
        "www.-\\*",
        "www.<",
        "www._\\*",
        // A control character written as it stands is one of a domain.
        "ftp://\x01}",
        // White space that is no white space to a reader, written after
        // the closing marker, and a tag closing before it, decide whether
        // asterisks close there.
        "*a(\x0b*b",
        "**a(\x0b**b",
        "*x <u>c*d",
        // LaTeX read between "$$" may end in a dollar of its own.
        "$$a$\n$$",
        "$$a\\\\$\n$$ b",
        // A closing tag inside emphasis opened after its own tag ends that
        // emphasis too, which goes on after it.
        "<u>a**b</u>c**",
        "<u><b>x</u>y</b>",
        // Italics switched off and on around bold opening go on as one run;
        // bold closing inside italics may go out as a tag, before the
        // italics' closer.
        "*a*<b>*b*</b>c",
        "*a**b***c",
        // A "latex" fence holding U+0000 is no equation, as no span
        // between dollars holding it is.
        "~~~latex\na{\0x}\n~~~"s,
    };
    // The cells past a table's 32 columns, some empty, go into its last.
    std::string header = "|";
    std::string rule = "|";
    std::string row = "|";
    for (int k = 0; k < 36; ++k) {
        header += " a |";
        rule += "---|";
        row += k == 33 ? " x |" : " |";
    }
    texts.push_back(header + "\n" + rule + "\n" + row + "\n");
    for (const std::string& text : texts) EXPECT_TRUE(writes_itself(text));
}

}  // namespace
}  // namespace vt
