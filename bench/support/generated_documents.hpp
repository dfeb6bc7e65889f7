// Documents the whole-process benches generate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "base/bytes.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace vt::bench {

inline void append_bytes(vt::Bytes& out, const vt::Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A code-heavy WP 5.1 document of about `size` bytes: every word between
// an attribute's on and off codes; each line begins with margin,
// tab-set-free indent and font codes and ends in a hard return.
inline vt::Bytes code_heavy_file(std::size_t size) {
    const vt::ByteView blank = vt::blank_ru51_bytes();
    vt::Bytes file(blank.begin(), blank.end());
    file.reserve(size + 4096);
    std::mt19937 rng(7);
    const vt::FormatState state;
    const vt::Bytes margins = vt::format_function_code(vt::format_kind::LeftRightMargins{900, 1200})->raw;
    const vt::Bytes font = vt::font_change_code("Courier", 600)->raw;
    const vt::Bytes indent = vt::indent_code(state, 2400, 0).raw;
    const vt::Bytes tab = vt::tab_align_code(state, false).raw;
    for (std::size_t line = 0; file.size() < size; ++line) {
        append_bytes(file, margins);
        if (line % 4 == 0) append_bytes(file, font);
        append_bytes(file, indent);
        for (int word = 0; word < 10; ++word) {
            const auto attribute = static_cast<std::uint8_t>(rng() % 16);
            file.insert(file.end(), {0xC3, attribute, 0xC3});
            const int length = 2 + static_cast<int>(rng() % 7);
            for (int i = 0; i < length; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            file.insert(file.end(), {0xC4, attribute, 0xC4});
            if (word == 5) append_bytes(file, tab);
            file.push_back(' ');
        }
        file.push_back(0x0A);
    }
    return file;
}

}  // namespace vt::bench
