/*
 * Takes a font file apart into tagged tables and writes it out again, so that tests can change
 * single tables. parse copies the tables, set, remove and the put functions change them, and build
 * lays them out anew with fresh offsets, so a table may change its length in between. font_named
 * joins these steps to make a font with a given family and style. Numbers are stored high byte
 * first throughout.
 */
#include "media/fonts/sfnt_edit.hpp"

#include <stdexcept>

#include "media/fonts/builtin_fonts.hpp"

namespace vt::test {

namespace {

std::uint32_t be32(ByteView d, std::size_t o) {
    if (o + 4 > d.size()) throw std::runtime_error("sfnt out of range");
    return (std::uint32_t(d[o]) << 24) | (std::uint32_t(d[o + 1]) << 16) | (std::uint32_t(d[o + 2]) << 8) | d[o + 3];
}
std::uint16_t be16(ByteView d, std::size_t o) {
    if (o + 2 > d.size()) throw std::runtime_error("sfnt out of range");
    return static_cast<std::uint16_t>((d[o] << 8) | d[o + 1]);
}
void push16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void push32(Bytes& out, std::uint32_t v) {
    push16(out, static_cast<std::uint16_t>(v >> 16));
    push16(out, static_cast<std::uint16_t>(v));
}

}  // namespace

// Overwrites bytes that are already there and never lengthens the data; at() throws if the offset
// is past the end.
void put_u16be(Bytes& data, std::size_t offset, std::uint16_t value) {
    data.at(offset) = static_cast<std::uint8_t>(value >> 8);
    data.at(offset + 1) = static_cast<std::uint8_t>(value);
}

void put_u32be(Bytes& data, std::size_t offset, std::uint32_t value) {
    put_u16be(data, offset, static_cast<std::uint16_t>(value >> 16));
    put_u16be(data, offset + 2, static_cast<std::uint16_t>(value));
}

SfntFile SfntFile::parse(ByteView font) {
    SfntFile file;
    file.version = be32(font, 0);
    const std::uint16_t count = be16(font, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The file header takes 12 bytes and each record 16: the tag, a checksum that is skipped
        // here, then the offset and the length.
        const std::size_t record = 12 + i * 16;
        std::string tag(reinterpret_cast<const char*>(font.data() + record), 4);
        const std::uint32_t offset = be32(font, record + 8);
        const std::uint32_t length = be32(font, record + 12);
        // Widened before adding, so that on a 64-bit build two large 32-bit values cannot wrap
        // round and pass the check.
        if (std::size_t(offset) + length > font.size()) throw std::runtime_error("table out of range");
        file.tables.emplace_back(tag, Bytes(font.begin() + offset, font.begin() + offset + length));
    }
    return file;
}

Bytes SfntFile::build() const {
    Bytes out;
    push32(out, version);
    const auto count = static_cast<std::uint16_t>(tables.size());
    std::uint16_t power = 1, log2 = 0;
    // Finds the largest power of two that is not above the count. Ten tables give power 8 and log2
    // 3, so the header gets 128, 3 and 160 - 128 = 32.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    push16(out, count);
    push16(out, static_cast<std::uint16_t>(power * 16));
    push16(out, log2);
    push16(out, static_cast<std::uint16_t>(count * 16 - power * 16));
    // Offsets are worked out first, because the records come before the data they point to. With
    // two tables the data starts at 12 + 32 = 44; a first table of 5 bytes takes up 8, so the
    // second starts at 52.
    std::size_t offset = 12 + tables.size() * 16;
    std::vector<std::size_t> offsets;
    for (const auto& [tag, bytes] : tables) {
        offsets.push_back(offset);
        offset += (bytes.size() + 3) & ~std::size_t(3);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& [tag, bytes] = tables[i];
        out.insert(out.end(), tag.begin(), tag.end());
        push32(out, 0);  // checksum: not checked by the readers
        push32(out, static_cast<std::uint32_t>(offsets[i]));
        push32(out, static_cast<std::uint32_t>(bytes.size()));
    }
    for (const auto& [tag, bytes] : tables) {
        // This padding must match the rounding used for the offsets. It does because the header
        // and records together are a multiple of four bytes long.
        out.insert(out.end(), bytes.begin(), bytes.end());
        while (out.size() % 4 != 0) out.push_back(0);
    }
    return out;
}

// The pointer leads into the tables vector, so adding or removing a table can leave it dangling.
Bytes* SfntFile::find(const std::string& tag) {
    for (auto& [t, bytes] : tables) {
        if (t == tag) return &bytes;
    }
    return nullptr;
}

void SfntFile::set(const std::string& tag, Bytes bytes) {
    if (Bytes* existing = find(tag)) {
        *existing = std::move(bytes);
        return;
    }
    // Table records are kept in tag order.
    auto at = tables.begin();
    while (at != tables.end() && at->first < tag) ++at;
    tables.emplace(at, tag, std::move(bytes));
}

void SfntFile::remove(const std::string& tag) {
    std::erase_if(tables, [&](const auto& entry) { return entry.first == tag; });
}

Bytes utf16be(std::u16string_view text) {
    Bytes out;
    for (char16_t unit : text) push16(out, unit);
    return out;
}

Bytes name_table(const std::vector<NameRecord>& records) {
    Bytes out;
    push16(out, 0);
    push16(out, static_cast<std::uint16_t>(records.size()));
    // Where the strings begin: after a header of 6 bytes and 12 bytes for each record.
    push16(out, static_cast<std::uint16_t>(6 + records.size() * 12));
    Bytes storage;
    for (const auto& r : records) {
        push16(out, r.platform);
        push16(out, r.encoding);
        push16(out, r.language);
        push16(out, r.name_id);
        push16(out, static_cast<std::uint16_t>(r.text.size()));
        // Read before the text is appended, so it is where this string starts, counted from the
        // start of the strings and not of the table.
        push16(out, static_cast<std::uint16_t>(storage.size()));
        storage.insert(storage.end(), r.text.begin(), r.text.end());
    }
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

Bytes font_named(const std::string& family, bool bold, bool italic) {
    SfntFile font = SfntFile::parse(builtin_font_table()[0].bytes);
    std::u16string wide(family.begin(), family.end());  // ASCII names only
    font.set("name", name_table({NameRecord{3, 1, 0x409, 1, utf16be(wide)}}));
    // Taken after the name table is set, since adding a table could move the others and leave this
    // reference dangling.
    Bytes& os2 = *font.find("OS/2");
    // The regular bit, 0x40, is set only when neither bold, 0x20, nor italic, 0x01, is.
    std::uint16_t fs_selection = bold || italic ? 0 : 0x40;
    if (bold) fs_selection |= 0x20;
    if (italic) fs_selection |= 0x01;
    put_u16be(os2, 62, fs_selection);
    return font.build();
}

}  // namespace vt::test
