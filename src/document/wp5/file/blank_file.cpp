#include "document/wp5/file/blank_file.hpp"

#include <array>

namespace vt {

namespace {

constexpr std::array<std::uint8_t, 76> kBlank = {
    // header: magic, document offset 76, product 1, file type 10, version 0.1,
    // encryption key 0, reserved word 0
    0xFF,
    0x57,
    0x50,
    0x43,
    0x4C,
    0x00,
    0x00,
    0x00,
    0x01,
    0x0A,
    0x00,
    0x01,
    0x00,
    0x00,
    0x00,
    0x00,
    // index block: marker, 5 indexes, 50 bytes, no next block
    0xFB,
    0xFF,
    0x05,
    0x00,
    0x32,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    // packet type 6, length 8, offset 66
    0x06,
    0x00,
    0x08,
    0x00,
    0x00,
    0x00,
    0x42,
    0x00,
    0x00,
    0x00,
    // packet type 8, length 2, offset 74
    0x08,
    0x00,
    0x02,
    0x00,
    0x00,
    0x00,
    0x4A,
    0x00,
    0x00,
    0x00,
    // two entries of type 0: the end of the index
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    // packet type 6
    0x08,
    0x00,
    0x7C,
    0x00,
    0x78,
    0x00,
    0x00,
    0x00,
    // packet type 8: the native graphics packet listing no pictures
    0x00,
    0x00,
};

}  // namespace

ByteView blank_ru51_bytes() { return kBlank; }

WpFile blank_ru51_file() {
    WpFile file;
    file.bytes.assign(kBlank.begin(), kBlank.end());
    file.index = parse_prefix_index(file.bytes, 76);
    file.document_offset = 76;
    file.product_type = 1;
    file.file_type = 10;
    file.major_version = 0;
    file.minor_version = 1;
    file.encryption_key = 0;
    file.reserved_word = 0;
    return file;
}

}  // namespace vt
