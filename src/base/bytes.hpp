// Byte buffers and bounds-checked little-endian access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text, without a copy.
inline ByteView byte_view(std::string_view text) {
    // The view borrows the text's memory, so the text must outlive it and stay unmodified in size.
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Little-endian reads at an offset; none when the value does not fit in data.
inline std::optional<std::uint8_t> read_u8(ByteView data, std::size_t offset) {
    if (offset >= data.size()) return std::nullopt;
    return data[offset];
}

inline std::optional<std::uint16_t> read_u16le(ByteView data, std::size_t offset) {
    // The first test keeps the subtraction from wrapping below zero. Testing offset + 2 against
    // the size instead could overflow for a huge offset and let it through. With 5 bytes, offset 3
    // leaves 2 and is read; offset 4 leaves 1 and gives none.
    if (offset > data.size() || data.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
}

inline std::optional<std::uint32_t> read_u32le(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 4) return std::nullopt;
    // Each byte is widened before its shift: left alone it would promote to signed int, where a
    // top byte of 0x80 or more shifted by 24 reaches the sign bit.
    return static_cast<std::uint32_t>(data[offset]) | (static_cast<std::uint32_t>(data[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data[offset + 2]) << 16) | (static_cast<std::uint32_t>(data[offset + 3]) << 24);
}

// Big-endian reads at an offset (file formats such as PNG and OpenType);
// none when the value does not fit in data.
inline std::optional<std::uint16_t> read_u16be(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 2) return std::nullopt;
    // The bytes 12 34 (hex) give 0x1234 here and 0x3412 in read_u16le.
    return static_cast<std::uint16_t>((data[offset] << 8) | data[offset + 1]);
}

inline std::optional<std::uint32_t> read_u32be(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 4) return std::nullopt;
    return (static_cast<std::uint32_t>(data[offset]) << 24) | (static_cast<std::uint32_t>(data[offset + 1]) << 16) |
           (static_cast<std::uint32_t>(data[offset + 2]) << 8) | static_cast<std::uint32_t>(data[offset + 3]);
}

// Reads assuming the caller has checked the bounds.
inline std::uint16_t get_u16le(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t get_u32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Appends to the buffer, low byte first: 0x1234 adds 34 12. The set_ functions overwrite bytes
// that already exist instead.
inline void put_u16le(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32le(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
inline void put_u32be(Bytes& out, std::uint32_t v) {
    // The shift count must be signed: the loop ends when it drops from 0 to -8, which an unsigned
    // count would never do.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}
// The caller must provide two writable bytes at p; nothing is checked here.
inline void set_u16le(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void set_u32le(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Overflow-checked arithmetic: none on overflow.
template <typename T>
std::optional<T> checked_add(T a, T b) {
    T r;
    // The builtin reports whether the exact sum fits T, so signed overflow is not undefined here.
    // For std::uint8_t, 200 + 100 is 300, which does not fit and gives none.
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}
template <typename T>
std::optional<T> checked_mul(T a, T b) {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}
template <typename T>
std::optional<T> checked_sub(T a, T b) {
    T r;
    // For an unsigned T a result below zero counts as overflow, so 3 - 5 gives none rather than a
    // huge number.
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

// Sequential reader over a byte view; every read is bounds-checked.
class ByteReader {
  public:
    // The offset is not checked against the data; one past the end simply leaves nothing
    // remaining. The reader keeps a view, so the bytes must outlive it.
    explicit ByteReader(ByteView data, std::size_t offset = 0) : data_(data), pos_(offset) {}
    std::size_t position() const { return pos_; }
    // Without the comparison, a start offset beyond the data would make the unsigned subtraction
    // wrap to a huge count.
    std::size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    bool at_end() const { return remaining() == 0; }
    std::optional<std::uint8_t> u8() {
        auto v = read_u8(data_, pos_);
        // The position moves only on success, as in the other reads, so a failed read can be
        // followed by a smaller one: with 3 bytes left, u32() gives none and u16() still succeeds.
        if (v) pos_ += 1;
        return v;
    }
    std::optional<std::uint16_t> u16() {
        auto v = read_u16le(data_, pos_);
        if (v) pos_ += 2;
        return v;
    }
    std::optional<std::uint32_t> u32() {
        auto v = read_u32le(data_, pos_);
        if (v) pos_ += 4;
        return v;
    }
    std::optional<ByteView> take(std::size_t n) {
        // Comparing n with what is left avoids the sum pos_ + n, which a huge n could wrap.
        if (n > remaining()) return std::nullopt;
        ByteView v = data_.subspan(pos_, n);
        pos_ += n;
        // The result points into the reader's data rather than holding a copy.
        return v;
    }
    bool skip(std::size_t n) {
        if (n > remaining()) return false;
        pos_ += n;
        return true;
    }

  private:
    ByteView data_;
    std::size_t pos_;
};

// Lower-case hexadecimal text of bytes, no separators.
std::string hex_lower(ByteView data);

}  // namespace vt
