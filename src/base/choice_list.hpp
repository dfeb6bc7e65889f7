// The words of a table of choices as the program's texts list them: in a
// sentence ("auto, on, or off") and in a usage line ("auto|on|off").
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vt {

// The `word` field of every row, comma separated, "or" before the last
// (with the comma also when there are only two).
template <typename Rows, typename Word>
std::string choice_sentence(const Rows& rows, Word word) {
    std::string out;
    std::size_t left = std::size(rows);
    for (const auto& row : rows) {
        if (!out.empty()) out += left == 1 ? ", or " : ", ";
        out += std::string_view(std::invoke(word, row));
        --left;
    }
    return out;
}

// The `word` field of every row, separated by "|".
template <typename Rows, typename Word>
std::string choice_alternatives(const Rows& rows, Word word) {
    std::string out;
    for (const auto& row : rows) {
        if (!out.empty()) out += '|';
        out += std::string_view(std::invoke(word, row));
    }
    return out;
}

}  // namespace vt
