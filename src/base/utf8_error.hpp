// Where a text stops being UTF-8: the first sequence that is no scalar.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/error_text.hpp"

namespace vt {

enum class Utf8ErrorKind {
    // The longest start of a valid sequence there is `length` bytes (at least
    // one) and the next byte does not continue it.
    InvalidSequence,
    // The text ends inside a sequence that could still have been valid.
    IncompleteSequence,
};

inline constexpr std::array<ErrorText<Utf8ErrorKind>, 2> kUtf8ErrorTexts{{
    {Utf8ErrorKind::InvalidSequence, "invalid utf-8 sequence of {length} bytes from index {index}"},
    {Utf8ErrorKind::IncompleteSequence, "incomplete utf-8 byte sequence from index {index}"},
}};
static_assert(error_texts_in_order(kUtf8ErrorTexts));

struct Utf8Error {
    Utf8ErrorKind kind = Utf8ErrorKind::InvalidSequence;
    std::size_t length = 0;  // InvalidSequence
    std::size_t index = 0;   // the byte offset where the sequence starts

    static Utf8Error invalid(std::size_t length, std::size_t index) {
        return {Utf8ErrorKind::InvalidSequence, length, index};
    }
    static Utf8Error incomplete(std::size_t index) { return {Utf8ErrorKind::IncompleteSequence, 0, index}; }

    std::string message() const {
        return format_error_text(kUtf8ErrorTexts, kind, fmt::arg("length", length), fmt::arg("index", index));
    }

    friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

}  // namespace vt
