// The Markdown export of WP 6.x files against another reader: of the words
// wpd2html shows in the body (its text without tags), the export keeps
// nearly all whole and in order. Words glued together (two cells or lines
// run into one) count as lost; a word wpd2html splits only where its spans
// meet, and that wpd2text reads whole, is one word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "export/markdown/markdown_export.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"

namespace vt {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_space(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Every no-break space and hyphen form as the plain one: the export writes
// a hard space and a hard hyphen as U+00A0 and U+2010, the reader as a
// space and "-".
std::string plain_spaces_and_hyphens(std::string text) {
    for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"\u00A0", " "}, {"\u2010", "-"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

// Marks white space that stands between two tags only.
constexpr char kBetweenTags = '\x01';

// The body's text: tags dropped, the entities the reader writes decoded.
// The reader writes a line break between any two spans (where the font or
// attributes change), also inside a word; where wpd2text reads the two
// sides as one word, so does this.
std::vector<std::string> reader_words(const std::string& html, const std::string& text_reading) {
    const std::size_t start = html.find("<body");
    const std::size_t end = html.rfind("</body>");
    std::string text;
    bool in_tag = false;
    std::size_t gap = std::string::npos;  // where white space right after a tag began in `text`
    for (std::size_t i = start; i < end && i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            if (gap != std::string::npos) {
                std::fill(text.begin() + static_cast<std::ptrdiff_t>(gap), text.end(), kBetweenTags);
            }
            in_tag = true;
        } else if (c == '>') {
            in_tag = false;
            gap = text.size();
        } else if (!in_tag) {
            text += c;
            if (!is_space(c)) gap = std::string::npos;
        }
    }
    for (const auto& [entity, character] : {std::pair<std::string_view, std::string_view>{"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&#39;", "'"},
                                            {"&amp;", "&"}}) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, entity.size(), character);
        }
    }
    text = plain_spaces_and_hyphens(text);
    const std::vector<std::string> read = words_of(text_reading);
    std::vector<std::string> words;
    std::string word;
    bool joins = false;  // the word after a break between tags only
    const auto finish = [&] {
        if (word.empty()) return;
        if (joins && !words.empty() && std::find(read.begin(), read.end(), words.back() + word) != read.end()) {
            words.back() += word;
        } else {
            words.push_back(word);
        }
        word.clear();
    };
    for (char c : text) {
        if (c == kBetweenTags || is_space(c)) {
            const bool had_word = !word.empty();
            finish();
            if (had_word || c != kBetweenTags) joins = c == kBetweenTags && had_word;
        } else {
            word += c;
        }
    }
    finish();
    return words;
}

// The export's words without its markup: underline tags, emphasis markers
// at a word's ends and the backslashes of escapes.
std::vector<std::string> markdown_words(const std::string& markdown) {
    std::string text;
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        if (markdown.compare(i, 3, "<u>") == 0) {
            i += 2;
        } else if (markdown.compare(i, 4, "</u>") == 0) {
            i += 3;
        } else if (markdown[i] == '\\' && i + 1 < markdown.size()) {
            text += markdown[++i];
        } else {
            text += markdown[i];
        }
    }
    std::vector<std::string> words = words_of(plain_spaces_and_hyphens(text));
    for (std::string& word : words) {
        while (!word.empty() && (word.front() == '*' || word.front() == '_')) word.erase(0, 1);
        while (!word.empty() && (word.back() == '*' || word.back() == '_')) word.pop_back();
    }
    return words;
}

// The longest common subsequence of two word lists.
std::size_t kept_in_order(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> previous(b.size() + 1, 0);
    std::vector<std::size_t> current(b.size() + 1, 0);
    for (const std::string& word : a) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            current[j + 1] = word == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        }
        std::swap(previous, current);
    }
    return previous.back();
}

TEST(MarkdownReaderWords, Wp6FilesKeepTheWordsAnotherReaderShows) {
    for (const char* name :
         {"corpus/feature_test.wpd", "corpus/reiskosten.wpd", "wp6/line_ends.wpd", "wp6/index_after_header.wpd"}) {
        SCOPED_TRACE(name);
        const std::string path = test::data_path(name);
        auto loaded = open_document(path);
        ASSERT_TRUE(loaded) << loaded.error().message();
        const Bytes bytes = test::read_file(path);
        const std::vector<std::string> shown = reader_words(test::wpd2html_of(bytes), test::wpd2text_of(bytes));
        const std::vector<std::string> kept = markdown_words(export_markdown(loaded->document));
        ASSERT_FALSE(shown.empty());
        const std::size_t same = kept_in_order(shown, kept);
        EXPECT_GE(same * 100, shown.size() * 98) << same << " of " << shown.size() << " words";
    }
}

}  // namespace
}  // namespace vt
