/*
 * Walks a stretch of elements once, left to right, and gathers the words to be spell-checked.
 * step_of decides whether an element joins the word, is passed over or ends it;
 * collect_check_words builds the word, and trim_check_word decides whether it is kept. Each
 * character is stored together with its element index, so text and indexes must grow and shrink
 * together.
 */
#include "editor/spelling/check_words.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "export/spelling/aspell_word.hpp"

namespace vt {

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Takes in signs such as ² and ½ as well as the digits. The upper bound keeps the value a valid
// code point before the cast to ICU's signed type.
bool is_numeric(char32_t c) {
    return is_digit(c) || (c >= 0xB2 && c <= 0x10FFFF &&
                           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE);
}

// What an element does to the word being collected.
enum class Step { Join, PassOver, End };

Step step_of(const Element& element, bool in_word, char32_t& character) {
    if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) {
        character = c->scalar;
        if (is_check_letter(character)) return Step::Join;
        // These only continue a word: "don't" stays whole, while in "'tis" the apostrophe is left
        // out and the word starts at t.
        const bool continues =
            is_combining_block_mark(character) || is_numeric(character) || is_check_apostrophe(character);
        return continues && in_word ? Step::Join : Step::End;
    }
    if (std::holds_alternative<element_kind::SoftHyphen>(element.kind) ||
        std::holds_alternative<element_kind::Attribute>(element.kind)) {
        return Step::PassOver;
    }
    if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
        if (std::holds_alternative<format_kind::Font>((*format->code).kind)) return Step::PassOver;
    }
    return Step::End;
}

}  // namespace

bool is_check_letter(char32_t c) { return is_aspell_alphabetic(c); }
bool is_check_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

void trim_check_word(CheckWord& word, const std::set<std::string>& accepted, std::vector<CheckWord>& out) {
    CheckWord taken = std::move(word);
    word = CheckWord{};
    // Text that is not valid UTF-8 becomes empty here and is dropped below.
    std::u32string scalars = utf8_to_scalars(taken.text).value_or(U"");
    while (!scalars.empty() && is_check_apostrophe(scalars.back())) {
        scalars.pop_back();
        // The index goes with its character: "dogs'" loses the apostrophe and the last of its five
        // indexes.
        if (!taken.indexes.empty()) taken.indexes.pop_back();
    }
    taken.text = scalars_to_utf8(scalars);
    if (taken.text.empty() || taken.text.size() > kMaxCheckWordBytes) return;
    if (std::any_of(scalars.begin(), scalars.end(), is_numeric)) return;
    if (accepted.contains(taken.text)) return;
    out.push_back(std::move(taken));
}

std::vector<CheckWord> collect_check_words(const ElementStore& elements, std::size_t start, std::size_t end,
                                           const std::set<std::string>& accepted, std::size_t limit) {
    std::vector<CheckWord> out;
    end = std::min(end, elements.size());
    CheckWord word;
    bool in_word = false;  // characters past the byte limit count too
    const auto finish = [&] {
        if (in_word) trim_check_word(word, accepted, out);
        word = CheckWord{};
        in_word = false;
    };
    for (std::size_t i = std::min(start, end); i < end; ++i) {
        char32_t c = 0;
        switch (step_of(elements[i], in_word, c)) {
            case Step::Join:
                // The test comes before the append, so the text can pass the limit by one
                // character. A run of 300 ASCII letters is stored as 257 bytes, which
                // trim_check_word then rejects as too long.
                if (word.text.size() <= kMaxCheckWordBytes) {
                    append_utf8(word.text, c);
                    word.indexes.push_back(i);
                }
                in_word = true;
                break;
            case Step::PassOver: break;
            case Step::End: finish(); break;
        }
        // The list grows only in finish, which also empties the word, so stopping here cuts no
        // word in half.
        if (out.size() >= limit) return out;
    }
    finish();
    return out;
}

}  // namespace vt
