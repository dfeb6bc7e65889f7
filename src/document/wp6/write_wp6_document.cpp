/*
 * Encodes a document's elements as a WP 6.0 byte stream and joins it with a packet table into a
 * file. With a WP 6.0 source, its items are first collected as views, and an element whose bytes
 * are among them is copied instead of encoded; otherwise the stream opens with the default
 * prologue and the initial codes. One writer takes the elements in order, since the format state
 * and line position it carries decide where an encoded tab lands. Encoding can add packets to the
 * table, so the header is written last, from the finished table and stream.
 */
#include "document/wp6/write_wp6_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/utf8.hpp"
#include "document/formatting/format_state.hpp"
#include "document/model/format_state_at.hpp"
#include "document/model/text_attribute.hpp"
#include "document/wp6/wp6_charset.hpp"
#include "document/wp6/boxes/wp6_image_box.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_format_conversion.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_kept_element.hpp"
#include "document/wp6/wp6_original_image.hpp"
#include "document/wp6/wp6_prologue.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kWp6MajorVersion = 2;
constexpr std::string_view kNoConversion = "this object/code has no WP 6.0 conversion yet; choose WP 5.1 to retain it";

std::unexpected<SaveError> file_error(WpFileError error) { return std::unexpected(SaveError::from_file(error)); }

SaveError element_conversion_error(std::size_t index, std::string_view text) {
    return SaveError::conversion(fmt::format("WP 6.0 conversion at element {}: {}", index, text));
}

std::string_view text_of(ByteView bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The items of the source's document area, as views into it: one bit per
// one-byte item, a set for the longer ones.
class SourceItems {
  public:
    // Splits the area as a reader would: a byte up to 0xCF is an item by itself, anything higher
    // starts a function whose length the scan gives. The bytes 41 80 F2 0C F2 set the bits 0x41
    // and 0x80 and store F2 0C F2 as one view. A function that does not scan ends the collection
    // with an error, as the start of the next item is then unknown.
    std::expected<void, WpFileError> collect(ByteView area) {
        std::size_t at = 0;
        while (at < area.size()) {
            const std::uint8_t b = area[at];
            if (b <= 0xCF) {
                single_.set(b);
                ++at;
                continue;
            }
            auto item = scan_wp6_functions(area.subspan(at));
            if (!item) return std::unexpected(wp6_error(item.error()));
            longer_.insert(text_of(item->bytes));
            at += item->size();
        }
        return {};
    }

    bool contains(ByteView bytes) const {
        // A lone byte above 0xCF is no complete item, so it never matches.
        if (bytes.size() == 1) return bytes[0] <= 0xCF && single_.test(bytes[0]);
        return longer_.contains(text_of(bytes));
    }

  private:
    std::bitset<256> single_;
    // Views, not copies: the area's bytes must outlive this set and stay where they are.
    std::unordered_set<std::string_view> longer_;
};

// An extension character's bytes: E1 0B, scanning as an item whose data
// begins with FF FF "VTU6".
bool is_extension_character(ByteView bytes) {
    // The two-byte test spares other items the scan.
    if (bytes.size() < 2 || bytes[0] != wp6::kExtension || bytes[1] != wp6::kExtensionGroup) return false;
    const auto item = scan_wp6_functions(bytes);
    // Six of the signature's seven bytes are compared, so the item counts whatever its seventh
    // data byte is.
    constexpr std::size_t kSignatureStart = 6;
    return item && item->data.size() >= kSignatureStart &&
           std::ranges::equal(item->data.first(kSignatureStart),
                              ByteView(wp6::kExtensionSignature).first(kSignatureStart));
}

bool is_wpg_file(ByteView bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0x57 && bytes[2] == 0x50 && bytes[3] == 0x43;
}

std::uint8_t wp6_break_byte(BreakKind kind) {
    switch (kind) {
        case BreakKind::HardReturn: return wp6::kHardReturn;
        case BreakKind::SoftReturn: return wp6::kSoftReturn;
        case BreakKind::HardPage: return wp6::kHardPage;
        case BreakKind::SoftPage: return wp6::kSoftPage;
    }
    // Reached only by a value that has no case above; it is written as a hard return.
    return wp6::kHardReturn;
}

// The width of a character in 1/1200 inch: ten characters an inch.
constexpr std::uint32_t kCharacterWidth = 120;

class Wp6Writer {
  public:
    // A null `items` means there is no WP 6.0 source: nothing is copied and every element is
    // encoded. `format` is the state before the first element. The table and the items are held by
    // reference and pointer, so both must outlive the writer.
    Wp6Writer(Wp6Resources& table, SavePolicy policy, const SourceItems* items, FormatState format, bool keep_wp5)
        : table_(table), policy_(policy), items_(items), format_(std::move(format)), keep_wp5_(keep_wp5) {}

    Bytes& out() { return out_; }

    std::expected<void, SaveError> write_elements(const ElementStore& elements) {
        // The callback can only return a bool, so the error travels out of the walk through this
        // variable.
        std::optional<SaveError> failure;
        elements.for_each_piece_with_origin(0, [&](std::size_t index, ByteView plain, std::uint8_t origin,
                                                   const Element* element) {
            if (element == nullptr) {
                if (auto written = write_plain(index, plain, origin); !written) {
                    failure = std::move(written.error());
                    return false;
                }
                return true;
            }
            if (auto written = write_element(index, *element); !written) {
                failure = std::move(written.error());
                return false;
            }
            return true;
        });
        if (failure) return std::unexpected(std::move(*failure));
        return {};
    }

  private:
    // Printable ASCII is the same byte in both formats but the space, which
    // WP 6.0 writes as 0x80; the other plain bytes are breaks, hard spaces
    // and hyphens (of WP 5.x stretches and built text) and control
    // characters (of built text), each written as its element.
    // Plain bytes read from a WP 6.0 file are written as they were.
    std::expected<void, SaveError> write_plain(std::size_t index, ByteView plain, std::uint8_t origin) {
        // Without source items even bytes of origin 1 go through the encoding below.
        if (origin == 1 && items_) {
            append(plain);
            return {};
        }
        std::size_t at = 0;
        // Each round writes a run of printable bytes, then the one byte that ended it as an
        // element. For 41 20 42 0D at index 10, the run gives 41 80 42 and moves the line position
        // by 3 * 120 = 360, and 0D is encoded as element 13. Each plain byte counts as one
        // element, hence `index + end` in errors.
        while (at < plain.size()) {
            std::size_t end = at;
            while (end < plain.size() && plain[end] >= 0x20 && plain[end] <= 0x7E) ++end;
            for (std::size_t i = at; i < end; ++i) out_.push_back(plain[i] == ' ' ? wp6::kSpace : plain[i]);
            line_position_ += static_cast<std::uint32_t>(end - at) * kCharacterWidth;
            if (end == plain.size()) return {};
            if (auto written = encode_kind(index + end, plain_element(plain[end], origin)); !written) return written;
            at = end + 1;
        }
        return {};
    }

    // The lookup goes by content, not by place: bytes equal to an item anywhere in the source's
    // area qualify, so a moved or repeated element is copied too. Graphics are always encoded
    // anew.
    bool reusable(const Element& element) const {
        if (!items_ || element.origin == 0 || std::holds_alternative<element_kind::Graphic>(element.kind)) {
            return false;
        }
        const ByteView bytes = element.source_bytes.view();
        if (bytes.empty() || !items_->contains(bytes)) return false;
        // Under NativeOnly an extension character is not copied; encode_kind gets it instead,
        // where a character without a WP 6.0 form is refused.
        return policy_ != SavePolicy::NativeOnly || !is_extension_character(bytes);
    }

    std::expected<void, SaveError> write_element(std::size_t index, const Element& element) {
        if (reusable(element)) {
            // Copied items must update the state as well, since a tab encoded later is placed by
            // the margins and tab set they leave in force.
            note_format(element);
            const ByteView bytes = element.source_bytes.view();
            out_.insert(out_.end(), bytes.begin(), bytes.end());
            return {};
        }
        auto written = encode_kind(index, element);
        // A snapshot keeps what has no WP 6.0 form in its WP 5.1 form. The
        // kinds that fail here have written nothing yet.
        if (!written && keep_wp5_ && keeps_wp5_form(element)) {
            // When no kept form can be made either, the first error is the one returned.
            if (auto kept = wp6_kept_element(element)) {
                append(*kept);
                return {};
            }
        }
        return written;
    }

    // Graphics are not listed because encode_graphic can fail after it has appended its reference
    // function; a kept form would then follow half an element.
    static bool keeps_wp5_form(const Element& element) {
        namespace k = element_kind;
        return std::holds_alternative<k::Subdocument>(element.kind) ||
               std::holds_alternative<k::Equation>(element.kind) || std::holds_alternative<k::Code>(element.kind) ||
               std::holds_alternative<k::Format>(element.kind);
    }

    std::expected<void, SaveError> encode_kind(std::size_t index, const Element& element) {
        namespace k = element_kind;
        switch (element.kind.index()) {
            case element_kind_index<k::Char>(): return encode_char(index, std::get<k::Char>(element.kind).scalar);
            case element_kind_index<k::Break>(): {
                const BreakKind kind = std::get<k::Break>(element.kind).kind;
                note_format(element);
                out_.push_back(wp6_break_byte(kind));
                return {};
            }
            case element_kind_index<k::HardSpace>(): out_.push_back(wp6::kHardSpace); return {};
            case element_kind_index<k::HardHyphen>(): out_.push_back(wp6::kHardHyphen); return {};
            case element_kind_index<k::SoftHyphen>(): out_.push_back(wp6::kSoftHyphen); return {};
            case element_kind_index<k::Attribute>(): {
                const auto& a = std::get<k::Attribute>(element.kind);
                const std::uint8_t code = a.on ? wp6::kAttributeOn : wp6::kAttributeOff;
                out_.insert(out_.end(), {code, wp_attribute_of(a.attribute, a.wp_attribute), code});
                return {};
            }
            case element_kind_index<k::Graphic>():
                return encode_graphic(index, *std::get<k::Graphic>(element.kind).image);
            case element_kind_index<k::UnmappedChar>(): {
                const auto& u = std::get<k::UnmappedChar>(element.kind);
                out_.insert(out_.end(), {wp6::kExtendedCharacter, u.number, u.set, wp6::kExtendedCharacter});
                return {};
            }
            case element_kind_index<k::Format>(): {
                const FormatCode& code = *std::get<k::Format>(element.kind).code;
                // Noted before the conversion, so the state is right for later tabs even if the
                // conversion fails and the element is kept in its WP 5.1 form.
                note_format(element);
                if (const auto* tab = std::get_if<format_kind::TabAlign>(&code.kind); tab && is_wp6_left_tab(*tab)) {
                    return append_tab();
                }
                auto bytes = convert_format_code_wp6(code, table_);
                if (!bytes) return std::unexpected(element_conversion_error(index, bytes.error().message()));
                append(*bytes);
                return {};
            }
            case element_kind_index<k::Subdocument>():
            case element_kind_index<k::Equation>():
            case element_kind_index<k::Code>():
            default: return std::unexpected(wp6_no_conversion_error(index));
        }
    }

    // A tab: the tab function in the form WP 6.x files hold it, twelve
    // bytes whose last data word is the position of the stop it goes to:
    // the next stop of the tab set in force right of the text before it
    // (measured at ten characters an inch, the default font's pitch).
    std::expected<void, SaveError> append_tab() {
        // The stop goes into bytes 7 and 8, low byte first: a stop at 2400 (0x0960) is stored as
        // 60 09. Bytes 2 and 9 both start a word holding the function's full length of 12, so a
        // change of its size must touch both.
        const std::uint16_t stop = wp6_tab_stop(format_, line_position_);
        // Text after the tab is measured from the stop, and a second tab is looked up from there.
        line_position_ = stop;
        Bytes tab = {wp6::kTab, wp6::kTabGroup, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, wp6::kTab};
        set_u16le(&tab[7], stop);
        append(tab);
        return {};
    }

    std::expected<void, SaveError> encode_char(std::size_t index, char32_t c) {
        // Tab and newline set the position themselves below; any other character counts as one
        // width, however many bytes it takes in the file.
        if (c != U'\t' && c != U'\n') line_position_ += kCharacterWidth;
        if (c >= 0x20 && c <= 0x7E) {
            out_.push_back(c == U' ' ? wp6::kSpace : static_cast<std::uint8_t>(c));
            return {};
        }
        if (c == U'\t') return append_tab();
        if (c == U'\n') {
            // A newline held as a character does not pass through note_format, so the line is
            // restarted here.
            line_position_ = format_.left_margin;
            out_.push_back(wp6::kHardReturn);
            return {};
        }
        if (c == 0xA0) {
            out_.push_back(wp6::kHardSpace);
            return {};
        }
        // Tried before the extension function, which is thus used only for characters this mapping
        // does not cover.
        if (auto wp = unicode_to_wp6_char(c)) {
            out_.insert(out_.end(), {wp6::kExtendedCharacter, wp->number, wp->set, wp6::kExtendedCharacter});
            return {};
        }
        if (policy_ == SavePolicy::NativeOnly) return std::unexpected(SaveError::unrepresentable_character(index, c));
        // The data is the seven signature bytes, the kind byte and the UTF-8 form: U+1F600 gives
        // F0 9F 98 80, so 12 bytes in all.
        Bytes data(wp6::kExtensionSignature.begin(), wp6::kExtensionSignature.end());
        data.push_back(wp6::kExtensionCharacter);
        std::string utf8;
        append_utf8(utf8, c);
        data.insert(data.end(), utf8.begin(), utf8.end());
        return append_function(wp6::kExtension, wp6::kExtensionGroup, {}, data);
    }

    // Writes up to two functions: a reference to a packet holding the original, then the image
    // box. The reference is made only when the policy keeps originals and the picture is not
    // already a WPG file; the box is written in either case.
    std::expected<void, SaveError> encode_graphic(std::size_t index, const OriginalImage& picture) {
        const ByteView original = picture.view();
        if (!is_wpg_file(original) && policy_ == SavePolicy::UnicodeAndOriginals) {
            auto wpg2 = original_wpg2_bytes(picture);
            if (!wpg2) return std::unexpected(SaveError::graphic(wpg2.error().message));
            // The result has two layers: an outer error brings its own message, while an empty
            // inner value gets the fixed image-conversion text. Both fail the save.
            if (!*wpg2)
                return std::unexpected(SaveError::graphic(std::string(wp6_fault_text(Wp6Fault::ImageConversion))));
            // The packet must be in the table first, because the function below refers to it by
            // the number returned here.
            auto pid = intern_wp6_resource(table_, 0x00, wp6::kOriginalImagePacket,
                                           wp6_original_image_packet(**wpg2, original));
            if (!pid) return file_error(pid.error());
            Bytes data(wp6::kExtensionSignature.begin(), wp6::kExtensionSignature.end());
            data.push_back(wp6::kExtensionOriginalImage);
            const std::uint16_t pids[] = {*pid};
            auto reference = encode_wp6_function(wp6::kExtension, wp6::kExtensionGroup, pids, data);
            if (!reference) return file_error(wp6_error(reference.error()));
            append(*reference);
        }
        auto box = write_wp6_image_box(picture, table_);
        if (!box) return std::unexpected(element_conversion_error(index, box.error().message()));
        append(*box);
        return {};
    }

    std::expected<void, SaveError> append_function(std::uint8_t code, std::uint8_t subgroup,
                                                   std::span<const std::uint16_t> pids, ByteView data) {
        auto bytes = encode_wp6_function(code, subgroup, pids, data);
        if (!bytes) return file_error(wp6_error(bytes.error()));
        append(*bytes);
        return {};
    }

    void append(ByteView bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

    Wp6Resources& table_;
    SavePolicy policy_;
    // The tab set and margins in force, and the tabs of the line so far.
    void note_format(const Element& element) {
        // A new left margin does not move the line position until the next break. With five
        // characters after a margin of 1200 the position is 1800; a change to 2400 leaves it
        // there, and the break then sets it to 2400.
        if (const auto* f = std::get_if<element_kind::Format>(&element.kind)) apply_format_code(format_, *f->code);
        const auto* b = std::get_if<element_kind::Break>(&element.kind);
        if (b) line_position_ = format_.left_margin;
    }

    const SourceItems* items_;
    FormatState format_;
    // Elements without a WP 6.0 form are kept in their WP 5.1 form.
    bool keep_wp5_ = false;
    // Must stay declared after `format_`, since members are initialised in declaration order and
    // this one reads its left margin.
    std::uint32_t line_position_ = format_.left_margin;
    Bytes out_;
};

// Native-only saves drop the originals a WP 6.0 source carried: their
// packets become empty packets of type 0.
void blank_original_images(Wp6Resources& table) {
    // Entries are emptied rather than erased, so the packets after them keep their places in the
    // table and references by number still hold.
    for (Wp6Resource& entry : table.entries) {
        if (entry.packet_type != wp6::kOriginalImagePacket || !wp6_resource_is_known(entry)) continue;
        entry = Wp6Resource{};
        table.changed = true;
    }
}

}  // namespace

// Outside the unnamed namespaces because the header declares it for other callers; encode_kind
// uses it too.
SaveError wp6_no_conversion_error(std::size_t index) { return element_conversion_error(index, kNoConversion); }

namespace {

// Both public functions end here. The source's version is read before the source is moved into the
// table, and the table and items are set up before the writer that points to them.
std::expected<WpFile, SaveError> write_wp6(const Document& document, WpFile source, SavePolicy policy, bool keep_wp5) {
    const bool from_wp6 = source.major_version == kWp6MajorVersion;
    auto table = from_wp6 ? read_wp6_packet_table(source) : default_wp6_resources();
    if (!table) return file_error(table.error());

    SourceItems items;
    std::optional<Wp6Writer> writer;
    if (from_wp6) {
        // The table keeps the source; the views of its area stay valid
        // while the table lives.
        table->source = std::move(source);
        auto area = document_area_view(*table->source);
        if (!area) return file_error(area.error());
        if (auto collected = items.collect(*area); !collected) return file_error(collected.error());
        writer.emplace(*table, policy, &items, format_state_at(document, 0), keep_wp5);
        // A length of 0 gives an empty view, so an area without a recognised prologue gets none
        // added. The prologue is put in before the elements because they are appended to the same
        // buffer.
        const ByteView prologue = area->first(prologue_length(*area, *table));
        writer->out().reserve(area->size());
        writer->out().assign(prologue.begin(), prologue.end());
    } else {
        writer.emplace(*table, policy, nullptr, format_state_at(document, 0), keep_wp5);
        writer->out().assign(wp6::kPrologueBytes.begin(), wp6::kPrologueBytes.end());
        // A code that cannot be converted fails a snapshot as well, since `keep_wp5` is consulted
        // only for elements.
        for (const FormatCode& code : document.initial_codes) {
            auto bytes = convert_format_code_wp6(code, *table);
            if (!bytes) return file_error(bytes.error());
            writer->out().insert(writer->out().end(), bytes->begin(), bytes->end());
        }
    }

    if (auto written = writer->write_elements(document.elements); !written) {
        return std::unexpected(std::move(written.error()));
    }
    // encode_graphic adds original-image packets only under the other policy, so those emptied
    // here came with the source.
    if (policy == SavePolicy::NativeOnly) blank_original_images(*table);

    // Moves out both the table and the bytes, so neither the writer nor the item views may be used
    // after this.
    auto file = write_wp6_header(std::move(*table), std::move(writer->out()));
    if (!file) return file_error(file.error());
    return std::move(*file);
}

}  // namespace

std::expected<WpFile, SaveError> write_wp6_document(const Document& document, WpFile source, SavePolicy policy) {
    return write_wp6(document, std::move(source), policy, false);
}

// Besides keeping WP 5.1 forms, the fixed policy lets a character without a WP 6.0 form be written
// as an extension instead of failing the snapshot.
std::expected<WpFile, SaveError> write_wp6_recovery_snapshot(const Document& document, WpFile source) {
    return write_wp6(document, std::move(source), SavePolicy::UnicodeAndOriginals, true);
}

}  // namespace vt
