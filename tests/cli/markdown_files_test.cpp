// Real-world-shaped Markdown files (READMEs with badges, code blocks,
// nested lists, quotes, reference links, tables, prices, entities) saved
// with no edit: cmark-gfm with its table, strikethrough and autolink
// extensions shows the copy with the same words in the same blocks as the
// original, apart from what Markdown saves leave out (HTML blocks and rules
// go; a heading is a bold line; a code block is lines of text; a picture is
// its description; a link is its text and its address) and the form of an
// equation's LaTeX.
// VT_MARKDOWN_FILES may name another folder to check the same way.
#include <gtest/gtest.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.hpp"

namespace vt {
namespace {

using Words = std::vector<std::string>;

// A block's words, and whether it is a heading or a code block.
struct Block {
    Words words;
    cmark_node_type type;
};

Words words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text ? text : "";
}

// What a reader shows of an inline and its children: text and code as
// they are, breaks as spaces, a picture as its description, HTML as
// nothing, a link as its text followed by its address in parentheses
// unless the text is the address.
std::string shown_text(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
            return literal(node);
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            return " ";
        case CMARK_NODE_HTML_INLINE:
            return "";
        default:
            break;
    }
    std::string text;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        text += shown_text(child);
    }
    if (cmark_node_get_type(node) == CMARK_NODE_LINK) {
        const std::string url = cmark_node_get_url(node) ? cmark_node_get_url(node) : "";
        if (url != text && url != "mailto:" + text && url != "http://" + text) text += " (" + url + ")";
    }
    return text;
}

// The blocks that hold text, in order, each as its words: paragraphs,
// headings, code blocks and table cells.
void collect_blocks(cmark_node* node, std::vector<Block>& blocks) {
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_THEMATIC_BREAK) return;
    if (type == CMARK_NODE_CODE_BLOCK) {
        blocks.push_back({words_of(literal(node)), type});
        return;
    }
    const std::string_view name = cmark_node_get_type_string(node);
    if (type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING || name == "table_cell") {
        Words words = words_of(shown_text(node));
        if (!words.empty()) blocks.push_back({std::move(words), type});
        return;
    }
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        collect_blocks(child, blocks);
    }
}

std::vector<Block> shown_blocks(const Bytes& markdown) {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "autolink"}) {
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    }
    cmark_parser_feed(parser, reinterpret_cast<const char*>(markdown.data()), markdown.size());
    cmark_node* root = cmark_parser_finish(parser);
    std::vector<Block> blocks;
    collect_blocks(root, blocks);
    cmark_node_free(root);
    cmark_parser_free(parser);
    return blocks;
}

std::string joined(const Words& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

Words operator+(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An equation is written back in the form the program gives its LaTeX
// ("x^2 + 1" as "x^{2}+1"): words holding a dollar sign are the same when
// they are but for spaces and braces.
bool same_words(const Words& original, const Words& copy) {
    if (original == copy) return true;
    const auto plain = [](const Words& words) {
        std::string text;
        for (const std::string& word : words) {
            for (const char c : word) {
                if (c != '{' && c != '}') text += c;
            }
        }
        return text;
    };
    return joined(original).find('$') != std::string::npos && plain(original) == plain(copy);
}

// Where the copy's blocks first part from the original's, or "" where they
// never do. A heading is a bold line, which may run into the paragraph
// after it; a code block's lines apart by blank lines are paragraphs.
std::string first_difference(const std::vector<Block>& original, const std::vector<Block>& copy) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < original.size() && j < copy.size()) {
        const Words& at = original[i].words;
        if (same_words(at, copy[j].words)) {
            ++i, ++j;
            continue;
        }
        if (original[i].type == CMARK_NODE_HEADING && i + 1 < original.size() &&
            same_words(at + original[i + 1].words, copy[j].words)) {
            i += 2, ++j;
            continue;
        }
        if (original[i].type == CMARK_NODE_CODE_BLOCK) {
            Words lines;
            std::size_t k = j;
            while (k < copy.size() && lines.size() < at.size()) lines = lines + copy[k++].words;
            if (same_words(at, lines)) {
                ++i, j = k;
                continue;
            }
        }
        return "block " + std::to_string(i + 1) + ":\n  original: " + joined(at) + "\n  copy:     " +
               joined(copy[j].words);
    }
    if (i == original.size() && j == copy.size()) return "";
    return std::to_string(original.size() - i) + " blocks left, the copy " + std::to_string(copy.size() - j);
}

TEST(MarkdownFiles, AnUneditedSaveShowsTheSameWordsInTheSameBlocks) {
    const char* other = std::getenv("VT_MARKDOWN_FILES");
    const std::filesystem::path folder = other ? other : test::data_path("markdown");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << folder;
    std::size_t differ = 0;
    std::size_t refused = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        test::TempDir dir;
        test::write_file(dir.file("in.md"), test::read_file(path.string()));
        const auto r = test::run_program({"save-copy", "in.md", "out.md"}, {}, dir.path());
        if (r.exit_status != 0) {
            // Files of another folder may be refused (no UTF-8, too large).
            if (!other) ADD_FAILURE() << r.err;
            std::printf("refused %s (exit %d): %s\n", path.c_str(), r.exit_status, r.err.c_str());
            ++refused;
            continue;
        }
        const std::string difference =
            first_difference(shown_blocks(test::read_file(dir.file("in.md"))), shown_blocks(test::read_file(dir.file("out.md"))));
        if (!difference.empty()) ++differ;
        EXPECT_EQ(difference, "");
    }
    std::printf("%zu files, %zu shown otherwise, %zu refused\n", files.size(), differ, refused);
}

}  // namespace
}  // namespace vt
