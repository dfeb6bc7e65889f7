// Test helper: take an OpenType file apart into its tables, change them and
// put it together again, to make fonts that show one rule each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vt::test {

struct SfntFile {
    std::uint32_t version = 0;
    std::vector<std::pair<std::string, Bytes>> tables;  // tag, bytes

    static SfntFile parse(ByteView font);
    Bytes build() const;

    Bytes* find(const std::string& tag);
    void set(const std::string& tag, Bytes bytes);
    void remove(const std::string& tag);
};

struct NameRecord {
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    std::uint16_t language = 0x409;
    std::uint16_t name_id = 1;
    Bytes text;  // as stored
};

Bytes utf16be(std::u16string_view text);
Bytes name_table(const std::vector<NameRecord>& records);

void put_u16be(Bytes& data, std::size_t offset, std::uint16_t value);
void put_u32be(Bytes& data, std::size_t offset, std::uint32_t value);

// A copy of the built-in Latin Modern Mono Regular with its name table
// replaced by one Windows family record, and the given style in OS/2
// fsSelection (regular, bold, italic) and in the post italic angle.
Bytes font_named(const std::string& family, bool bold = false, bool italic = false);

}  // namespace vt::test
