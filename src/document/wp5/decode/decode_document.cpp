#include "document/wp5/decode/decode_document.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/utf8.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/formatting/fonts/font_catalog.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/formatting/initial_codes.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/model/text_attribute.hpp"
#include "document/originals_packet/original_image_packet.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/subdocument/subdocument_codec.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"
#include "document/wp6/read_wp6_document.hpp"

namespace vt {

namespace {

// Decodes the tokens of one element list, numbering its WPU8 runs from 0.
class ElementDecoder {
  public:
    ElementDecoder(std::span<const CatalogFont> fonts, std::uint32_t depth) : fonts_(fonts), depth_(depth) {}

    // A printable byte 0x20..0x7E: a character, one byte long.
    [[gnu::always_inline]] void add_printable(std::uint8_t b) {
        const std::uint8_t bytes[1] = {b};
        out_.emplace_back(std::in_place_type<element_kind::Char>, element_kind::Char{b},
                          SourceBytes(ByteView(bytes, 1)));
    }

    // A byte 0x01..0x7E: a control or a printable character, one byte long.
    void add_ascii(std::uint8_t b) {
        const std::uint8_t bytes[1] = {b};
        if (b >= 0x20) {
            add_printable(b);
            return;
        }
        if (const auto kind = break_kind_of_byte(b)) {
            add_break(*kind, bytes);
            return;
        }
        CodeToken token;
        token.kind = CodeTokenKind::control(b);
        token.lead_byte = b;
        token.bytes = Bytes{b};
        add_code(token);
    }

    void add_token(const CodeToken& token) {
        if (try_wpu8(token)) return;
        if (auto sub = parse_subdocument(token, fonts_, depth_)) {
            out_.emplace_back(subdocument_kind(std::move(*sub)), SourceBytes(ByteView(token.bytes)));
            return;
        }
        if (auto code = decode_format_code(fonts_, token)) {
            out_.emplace_back(format_kind_of(std::move(*code)), SourceBytes(ByteView(token.bytes)));
            return;
        }
        add_by_kind(token);
    }

    // Plain bytes of `source`: each stands for the element it decodes to,
    // without an element of its own.
    void add_plain(const PlainSource& source, ByteView bytes) { out_.append_plain(source, bytes); }

    // A well-formed fixed-length code of at most four bytes (attributes,
    // extended characters): decoded once, then copied for every later
    // occurrence of the same bytes, without building its token again. Only
    // elements whose payload holds nothing on the heap are remembered; what
    // they are depends on the code's bytes alone.
    void add_short_code(ByteView bytes) {
        std::uint32_t key = 0;
        for (const std::uint8_t b : bytes) key = (key << 8) | b;
        key |= static_cast<std::uint32_t>(bytes.size()) << 29;  // lengths 3 and 4 never collide
        if (const auto known = short_codes_.find(key); known != short_codes_.end()) {
            out_.push_back(known->second);
            return;
        }
        add_token(code_token_at(bytes, 0));
        const Element& made = out_.back();
        namespace k = element_kind;
        switch (made.kind.index()) {
            case element_kind_index<k::Char>():
            case element_kind_index<k::Break>():
            case element_kind_index<k::HardSpace>():
            case element_kind_index<k::HardHyphen>():
            case element_kind_index<k::SoftHyphen>():
            case element_kind_index<k::Attribute>():
            case element_kind_index<k::UnmappedChar>():
                if (!made.run_group) short_codes_.emplace(key, made);
                break;
            default: break;
        }
    }

    ElementStore take() { return std::move(out_); }

  private:
    void add_break(BreakKind kind, const std::uint8_t (&bytes)[1]) {
        out_.emplace_back(std::in_place_type<element_kind::Break>, element_kind::Break{kind},
                          SourceBytes(ByteView(bytes, 1)));
    }

    bool try_wpu8(const CodeToken& token) {
        if (token.kind.tag != CodeTokenKindTag::VariableLength || token.kind.code != 0xFE) return false;
        auto record = read_wpu8(token);
        if (!record) return false;
        const SourceBytes kept{ByteView(token.bytes)};
        if (!*record) {
            out_.emplace_back(code_kind("Bad WPU8: " + record->error().message(), token.bytes), kept);
            return true;
        }
        const Wpu8Record& r = **record;
        if (r.kind == static_cast<std::uint8_t>(Wpu8Kind::EquationSource)) {
            out_.emplace_back(equation_kind(r.payload), kept);
            return true;
        }
        if (r.kind != static_cast<std::uint8_t>(Wpu8Kind::Text)) return false;
        const auto scalars = utf8_to_scalars(r.payload);
        if (!scalars || scalars->empty()) return false;
        const std::uint32_t group = run_counter_++;
        bool first = true;
        for (char32_t c : *scalars) {
            Element e(char_kind(c), first ? kept : SourceBytes::empty());
            e.run_group = group;
            out_.push_back(std::move(e));
            first = false;
        }
        return true;
    }

    void add_code(const CodeToken& token) {
        out_.emplace_back(code_kind(code_label(token), token.bytes), SourceBytes(ByteView(token.bytes)));
    }

    void add_by_kind(const CodeToken& token) {
        const SourceBytes kept{ByteView(token.bytes)};
        const ByteView t(token.bytes);
        switch (token.kind.tag) {
            case CodeTokenKindTag::Control:
            case CodeTokenKindTag::Character:
                if (t.size() == 1 && t[0] >= 0x01 && t[0] <= 0x7E) {
                    add_ascii(t[0]);
                    return;
                }
                break;
            case CodeTokenKindTag::SingleByte:
                switch (token.kind.code) {
                    case 0xA0: out_.emplace_back(element_kind::HardSpace{}, kept); return;
                    case 0xA9:
                    case 0xAA:
                    case 0xAB: out_.emplace_back(element_kind::HardHyphen{}, kept); return;
                    case 0xAC:
                    case 0xAD:
                    case 0xAE: out_.emplace_back(element_kind::SoftHyphen{}, kept); return;
                    default: break;
                }
                break;
            case CodeTokenKindTag::FixedLength:
                if (token.kind.code == 0xC0 && t.size() == 4) {
                    const std::uint8_t number = t[1];
                    const std::uint8_t set = t[2];
                    if (auto c = wp_char_to_unicode(set, number)) {
                        out_.emplace_back(char_kind(*c), kept);
                    } else {
                        out_.emplace_back(element_kind::UnmappedChar{set, number}, kept);
                    }
                    return;
                }
                if ((token.kind.code == 0xC3 || token.kind.code == 0xC4) && t.size() == 3) {
                    element_kind::Attribute a;
                    a.on = token.kind.code == 0xC3;
                    a.wp_attribute = t[1];
                    a.attribute = text_attribute_of_wp(t[1]);
                    out_.emplace_back(a, kept);
                    return;
                }
                break;
            case CodeTokenKindTag::VariableLength:
                if (token.kind.code == 0xDA && token.kind.subcode == 4) {
                    if (auto source = equation_source_of_box(token)) {
                        out_.emplace_back(equation_kind(std::move(*source)), kept);
                        return;
                    }
                }
                break;
            case CodeTokenKindTag::Malformed: break;
        }
        add_code(token);
    }

    std::span<const CatalogFont> fonts_;
    std::uint32_t depth_;
    std::uint32_t run_counter_ = 0;
    ElementStore out_;
    std::unordered_map<std::uint32_t, Element> short_codes_;
};

// The bytes that decode, one by one, to what `plain_element` gives: checked
// against this decoder once, so that a plain stretch always reads as the
// elements decoding would have made.
const std::array<bool, 256>& decoded_plain_bytes() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            if (!is_plain_byte(byte)) continue;
            const std::uint8_t one[1] = {byte};
            ElementDecoder decoder({}, 0);
            decoder.add_token(code_token_at(ByteView(one, 1), 0));
            const ElementStore made = decoder.take();
            t[b] = made.size() == 1 && made[0] == plain_element(byte);
        }
        return t;
    }();
    return table;
}

// The end of the run of printable ASCII bytes (0x20..0x7E, all plain) from
// `pos`, eight bytes at a time: most of a document's text.
std::size_t printable_run_end(const std::uint8_t* bytes, std::size_t pos, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (size - pos >= 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + pos, 8);
        // A byte below 0x20 borrows in w - 0x20..; one of 0x7F or more sets
        // its high bit in w + 0x01.. or in w itself.
        if (((w - 0x20 * kOnes) | (w + kOnes) | w) & kHigh) break;
        pos += 8;
    }
    return pos;
}

void bind_pictures(const WpFile& file, ElementStore& elements) {
    auto natives = read_native_graphics(file);
    if (!natives || natives->empty()) return;
    auto originals = read_original_images(file, *natives);
    bind_native_graphics(elements, *natives);
    if (originals) bind_original_images(elements, *originals);
}

}  // namespace

Document decode_tokens(std::span<const CodeToken> tokens, std::span<const CatalogFont> fonts, std::uint32_t depth) {
    ElementDecoder decoder(fonts, depth);
    for (const CodeToken& token : tokens) decoder.add_token(token);
    Document document;
    document.elements = decoder.take();
    return document;
}

Document decode_code_stream(ByteView stream, std::span<const CatalogFont> fonts, std::uint32_t depth,
                            const PlainSource& owner, const std::atomic<bool>* stop) {
    ElementDecoder decoder(fonts, depth);
    const std::array<bool, 256>& plain = decoded_plain_bytes();
    // Plain stretches point into one shared buffer holding the stream.
    const bool owned = owner && !stream.empty() && stream.size() <= owner->size() &&
                       std::less_equal<>()(owner->data(), stream.data()) &&
                       std::less_equal<>()(stream.data() + stream.size(), owner->data() + owner->size());
    const PlainSource source = owned ? owner : std::make_shared<const Bytes>(stream.begin(), stream.end());
    const std::uint8_t* const bytes = owned ? stream.data() : source->data();
    const std::size_t size = stream.size();
    // Where the stop flag is looked at next: once a megabyte.
    constexpr std::size_t kStopLook = std::size_t{1} << 20;
    std::size_t next_look = stop ? kStopLook : size;
    std::size_t pos = 0;
    while (pos < size) {
        if (pos >= next_look) {
            if (stop->load(std::memory_order_relaxed)) break;
            next_look = pos + kStopLook;
        }
        if (plain[bytes[pos]]) {
            // A long run is taken in pieces, so that the flag is looked at.
            const std::size_t run_limit = std::min(size, std::max(next_look, pos + 1));
            std::size_t end = pos + 1;
            end = printable_run_end(bytes, end, run_limit);
            while (end < run_limit && plain[bytes[end]]) ++end;
            decoder.add_plain(source, ByteView(bytes + pos, end - pos));
            pos = end;
            continue;
        }
        const std::uint8_t b = bytes[pos];
        if (b >= 0x01 && b <= 0x7E) {
            decoder.add_ascii(b);
            ++pos;
            continue;
        }
        if (const auto n = fixed_function_length(b); n && *n <= 4 && size - pos >= *n && bytes[pos + *n - 1] == b) {
            decoder.add_short_code(ByteView(bytes + pos, *n));
            pos += *n;
            continue;
        }
        CodeToken token = code_token_at(ByteView(bytes, size), pos);
        pos += token.bytes.size();
        decoder.add_token(token);
    }
    Document document;
    document.elements = decoder.take();
    return document;
}

std::expected<Document, WpFileError> decode_document(const WpFile& file) {
    static const std::atomic<bool> kNeverStopped{false};
    return decode_document(file, kNeverStopped);
}

std::expected<Document, WpFileError> decode_document(const WpFile& file, const std::atomic<bool>& stop) {
    if (file.encryption_key != 0) return std::unexpected(WpFileError::encrypted());
    if (file.major_version == 2) return read_wp6_document(file);
    if (file.major_version != 0 || file.product_type != 1 || file.file_type != 10) {
        return std::unexpected(WpFileError::unsupported("unsupported WordPerfect document version"));
    }
    auto area = document_area_view(file);
    if (!area) return std::unexpected(area.error());
    const std::vector<CatalogFont> fonts = catalog_fonts(file);
    std::vector<FormatCode> initial = decode_initial_codes(fonts, file);
    // The document's plain stretches share the buffer of the area they come
    // from: the file's own, or the replacement area standing for it.
    Document document = decode_code_stream(*area, fonts, 0,
                                           file.replacement ? file.replacement->shared() : file.bytes.shared(), &stop);
    document.initial_codes = std::move(initial);
    bind_pictures(file, document.elements);
    document.modified = false;
    return document;
}

}  // namespace vt
