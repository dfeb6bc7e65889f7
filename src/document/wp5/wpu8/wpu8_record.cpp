/*
 * Frames a payload as a WPU8 record and takes such a record apart again. Both directions rely on
 * the same fixed offsets: 24 bytes stand before the payload and 4 after it. The writer derives the
 * scalar count and CRC-32 from the payload, and the reader computes both again and compares.
 * read_wpu8 only filters tokens by kind; the checks on the bytes are in read_wpu8_bytes.
 */
#include "document/wp5/wpu8/wpu8_record.hpp"

#include <zlib.h>

#include "base/utf8.hpp"

namespace vt {

std::uint32_t crc32(ByteView data) {
    // This call returns zlib's starting value, which is 0 and is also the result for empty data.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large inputs in pieces.
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t piece = std::min<std::size_t>(data.size() - done, 1u << 30);
        // Passing the previous value back in makes the pieces give the same CRC as one pass over
        // the whole input.
        crc = ::crc32(crc, data.data() + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

std::expected<Bytes, Wpu8Error> write_wpu8(std::uint8_t kind, std::string_view payload) {
    if (kind != 1 && kind != 2) return std::unexpected(Wpu8Error::unsupported_kind(kind));
    if (payload.size() > kWpu8MaxPayload)
        return std::unexpected(Wpu8Error::run_too_long(payload.size(), kWpu8MaxPayload));
    const ByteView bytes = byte_view(payload);
    // The scalar count of text that is not UTF-8 counts what a reader would
    // not accept anyway; count lead bytes so the record stays well formed.
    std::uint32_t scalars = 0;
    // Bytes of the form 10xxxxxx continue a scalar and are skipped: C3 A9 counts as one.
    for (std::uint8_t b : bytes)
        if ((b & 0xC0) != 0x80) ++scalars;
    const auto n = static_cast<std::uint32_t>(payload.size());
    // Counts everything but the first four bytes: a payload of 5 gives 29 in a record of 33. The
    // limit checked above keeps it within 16 bits, as 65,511 + 24 = 65,535.
    const auto length = static_cast<std::uint16_t>(n + 24);
    Bytes out;
    out.reserve(n + 28);
    out.push_back(0xFE);
    out.push_back(0xFE);
    put_u16le(out, length);
    for (char c : std::string_view("WPU8")) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(1);
    out.push_back(kind);
    put_u16le(out, 0);
    put_u32le(out, n);
    put_u32le(out, scalars);
    put_u32le(out, crc32(bytes));
    out.insert(out.end(), bytes.begin(), bytes.end());
    put_u16le(out, length);
    out.push_back(0xFE);
    out.push_back(0xFE);
    return out;
}

std::optional<std::expected<Wpu8Record, Wpu8Error>> read_wpu8_bytes(ByteView code) {
    using Result = std::expected<Wpu8Record, Wpu8Error>;
    if (code.size() < 8 || code[0] != 0xFE || code[1] != 0xFE) return std::nullopt;
    if (code[4] != 'W' || code[5] != 'P' || code[6] != 'U' || code[7] != '8') return std::nullopt;
    auto fail = [](Wpu8Error e) { return Result(std::unexpect, std::move(e)); };
    if (code.size() < 28) return fail({Wpu8ErrorKind::InvalidStructure});
    const std::uint8_t version = code[8];
    const std::uint8_t kind = code[9];
    const std::uint16_t flags = get_u16le(&code[10]);
    // Version, kind and flags are judged before the lengths, so a record of another version is
    // reported as such even if its lengths do not fit this layout.
    if (version != 1) return fail(Wpu8Error::unsupported_version(version));
    if (kind != 1 && kind != 2) return fail(Wpu8Error::unsupported_kind(kind));
    if (flags != 0) return fail(Wpu8Error::unsupported_flags(flags));
    const std::size_t declared = get_u16le(&code[2]);
    const std::uint32_t n = get_u32le(&code[12]);
    // Both lengths must agree with the bytes at hand, which keeps the subspan in range. The
    // subtraction cannot wrap, since fewer than 28 bytes were refused above.
    if (declared + 4 != code.size() || n != code.size() - 28) return fail({Wpu8ErrorKind::InvalidStructure});
    ByteView payload = code.subspan(24, n);
    // The checksum comes before the text checks, so altered payload bytes are reported as a
    // mismatch and not as bad UTF-8.
    if (crc32(payload) != get_u32le(&code[20])) return fail({Wpu8ErrorKind::ChecksumMismatch});
    std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
    if (!is_valid_utf8(text)) return fail({Wpu8ErrorKind::InvalidUtf8});
    if (utf8_scalar_count(text) != get_u32le(&code[16])) return fail({Wpu8ErrorKind::ScalarCountMismatch});
    return Result(Wpu8Record{kind, std::string(text)});
}

}  // namespace vt

namespace vt {

std::optional<std::expected<Wpu8Record, Wpu8Error>> read_wpu8(const CodeToken& token) {
    if (token.kind.tag != CodeTokenKindTag::VariableLength || token.kind.code != 0xFE || token.kind.subcode != 0xFE)
        return std::nullopt;
    return read_wpu8_bytes(token.bytes);
}

}  // namespace vt
