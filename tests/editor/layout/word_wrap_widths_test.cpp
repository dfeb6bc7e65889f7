// Reflow on real files at every width: a row ends inside a word only when
// the word is longer than the row.
#include <gtest/gtest.h>

#include "editor/files/load_editor_document.hpp"
#include "editor/layout/screen_layout.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// A letter, digit or other character that is part of a word.
bool in_word(const Element& element) {
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    return c != nullptr && c->scalar > U' ' && c->scalar != 0x7F && c->scalar != 0xA0;
}

// The first row, if any, whose last cell and the next row's first cell show
// two characters of one word that would have fitted a row of its own.
std::optional<std::string> first_split_word(const Document& document, std::uint32_t width) {
    ScreenLayout layout;
    LayoutSettings settings;
    settings.width = width;
    layout.rebuild(document, settings);
    const FlatLayout flat = layout.flatten();
    const ElementStore& elements = document.elements;
    for (std::size_t row = 0; row + 1 < flat.lines.size(); ++row) {
        const auto& line = flat.lines[row];
        const auto& next = flat.lines[row + 1];
        if (line.empty() || next.empty()) continue;
        const std::size_t last = line.back().element;
        if (next.front().element != last + 1 || !in_word(elements[last]) || !in_word(elements[last + 1])) continue;
        std::size_t start = last;
        while (start > 0 && in_word(elements[start - 1])) --start;
        std::size_t end = last + 1;
        while (end < elements.size() && in_word(elements[end])) ++end;
        if (end - start > width) continue;
        std::string word;
        for (std::size_t k = start; k < end; ++k) {
            const char32_t c = std::get<element_kind::Char>(elements[k].kind).scalar;
            if (k == last + 1) word += '|';
            word += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return "row " + std::to_string(row) + ": " + word;
    }
    return std::nullopt;
}

TEST(WordWrapWidths, RowsOfRealFilesEndBetweenWords) {
    for (const char* name : {"fits_WordPerfect5_0.wp", "testWordPerfect_50.doc", "testWordPerfect_51_52.doc",
                             "fits_WordPerfect5_2.wp", "HEISE.wp"}) {
        SCOPED_TRACE(name);
        auto loaded = load_editor_document(test::data_path(std::string("corpus/") + name));
        ASSERT_TRUE(loaded) << loaded.error().message();
        for (std::uint32_t width = 40; width <= 200; ++width) {
            const auto split = first_split_word(loaded->document, width);
            EXPECT_FALSE(split) << "width " << width << ", " << *split;
        }
    }
}

}  // namespace
}  // namespace vt
