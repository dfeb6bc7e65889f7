// Small WPG files built in the tests, record by record.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/bytes.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"

namespace vt::test {

inline Bytes bytes_of(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes wpg1_header() { return bytes_of({0xFF, 0x57, 0x50, 0x43, 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0}); }

inline Bytes wpg1_record(std::uint8_t type, const Bytes& content) {
    Bytes out;
    write_wpg_record(out, type, content);
    return out;
}

inline Bytes start_record() { return wpg1_record(0x0F, bytes_of({1, 0, 100, 0, 100, 0})); }
inline Bytes end_record() { return bytes_of({0x10, 0x00}); }

// A colour map record from first index with the given entries.
inline Bytes colour_map(std::uint16_t first, std::initializer_list<std::array<int, 3>> entries) {
    Bytes content;
    put_u16le(content, first);
    put_u16le(content, static_cast<std::uint16_t>(entries.size()));
    for (const auto& e : entries)
        for (int c : e) content.push_back(static_cast<std::uint8_t>(c));
    return wpg1_record(0x0E, content);
}

// A bitmap record: width, height, bits a pixel, 96 dpi, then the coded rows.
inline Bytes bitmap(std::uint16_t width, std::uint16_t height, std::uint16_t bits, const Bytes& code) {
    Bytes content;
    put_u16le(content, width);
    put_u16le(content, height);
    put_u16le(content, bits);
    put_u16le(content, 96);
    put_u16le(content, 96);
    content.insert(content.end(), code.begin(), code.end());
    return wpg1_record(0x0B, content);
}

// A whole file: header, start, the given records, end.
inline Bytes wpg1_file(std::initializer_list<Bytes> records) {
    Bytes out = concat({wpg1_header(), start_record()});
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    Bytes end = end_record();
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

}  // namespace vt::test
