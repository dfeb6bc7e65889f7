/*
 * Reads a WP 6.0 file into a Document in one forward pass over its document area. The prefix table
 * is read first and gives the initial font codes, from which the formatting state for the pass is
 * taken. The reader then starts behind the prologue and takes either a stretch of plain bytes or
 * one scanned item at a time, choosing the element by the item's code; an item without a
 * translation becomes a code element holding its bytes. Formatting state, table position and
 * picture caches carry over from item to item, so items must be handled in file order.
 */
#include "document/wp6/read_wp6_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/format_state_at.hpp"
#include "document/model/text_attribute.hpp"
#include "document/wp6/wp6_charset.hpp"
#include "document/wp6/boxes/wp6_image_box.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_font.hpp"
#include "document/wp6/wp6_format_from_function.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_kept_element.hpp"
#include "document/wp6/wp6_line_end.hpp"
#include "document/wp6/wp6_original_image.hpp"
#include "document/wp6/wp6_prologue.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kWp6Origin = wp6::kElementOrigin;
constexpr std::size_t kInitialFontSize = 6;

// A variable function may have bit 0x80 set in its flags; with one of the lower seven bits set it
// is not interpreted and stays a code.
bool plain_function(const Wp6Function& item) { return !item.variable() || (item.flags & 0x7F) == 0; }

// The extra byte demanded after the signature is the kind byte, which add_variable reads without a
// further size check.
bool is_extension(const Wp6Function& item) {
    return item.code == wp6::kExtension && item.subgroup == wp6::kExtensionGroup &&
           item.data.size() >= wp6::kExtensionSignature.size() + 1 &&
           std::ranges::equal(item.data.first(wp6::kExtensionSignature.size()), wp6::kExtensionSignature);
}

// The element of a one-byte item of the vocabulary, or none.
std::optional<ElementKind> one_byte_kind(std::uint8_t b) {
    // The one-byte letters are tried before anything else, so 0x20 reads as "ß" and not as a
    // space, which has its own code.
    if (auto single = wp6_single_byte_character(b)) return char_kind(*single);
    if (b >= 0x21 && b <= 0x7E) return char_kind(b);
    switch (b) {
        case wp6::kSpace: return char_kind(U' ');
        case wp6::kHardSpace: return element_kind::HardSpace{};
        case wp6::kSoftHyphen:
        case wp6::kSoftHyphenOther: return element_kind::SoftHyphen{};
        case wp6::kHardHyphen: return element_kind::HardHyphen{};
        case wp6::kHardReturnOther:
        case wp6::kHardReturn: return break_kind(BreakKind::HardReturn);
        case wp6::kHardPage: return break_kind(BreakKind::HardPage);
        case wp6::kSoftPage: return break_kind(BreakKind::SoftPage);
        case wp6::kSoftReturn: return break_kind(BreakKind::SoftReturn);
        default: return std::nullopt;
    }
}

// The element of a fixed-length function of the vocabulary, or none.
std::optional<ElementKind> fixed_kind(const Wp6Function& item) {
    if (item.code == wp6::kExtendedCharacter) {
        // The character number comes first and the set second. A pair without a mapping keeps both
        // numbers in the element.
        const std::uint8_t number = item.data[0];
        const std::uint8_t set = item.data[1];
        if (auto c = wp6_char_to_unicode(set, number)) return char_kind(*c);
        return element_kind::UnmappedChar{set, number};
    }
    if ((item.code == wp6::kAttributeOn || item.code == wp6::kAttributeOff) && item.data[0] < wp6::kFirstNonAttribute) {
        element_kind::Attribute a;
        a.on = item.code == wp6::kAttributeOn;
        a.wp_attribute = item.data[0];
        a.attribute = text_attribute_of_wp(item.data[0]);
        return a;
    }
    return std::nullopt;
}

std::string wp6_code_label(const Wp6Function& item) {
    return fmt::format("WP6 {:02X}:{:02X}", item.code, item.subgroup);
}

// Good for a single run, which moves the elements out. The resource table is held by reference and
// must outlive the reader. The area is copied once into a shared buffer, and the scanned items are
// views into that copy.
class Wp6Reader {
  public:
    Wp6Reader(ByteView area, const Wp6Resources& table, FormatState state)
        : table_(table), state_(std::move(state)), plain_(std::make_shared<const Bytes>(area.begin(), area.end())) {}

    // Bytes before start get no element. A malformed item ends the whole read with an error
    // instead of being skipped.
    std::expected<ElementStore, WpFileError> run(std::size_t start) {
        const std::uint8_t* const bytes = plain_->data();
        const std::size_t size = plain_->size();
        std::size_t at = start;
        while (at < size) {
            // Printable ASCII reads as characters keeping their byte: plain
            // stretches of the area, with no element of their own.
            if (is_plain_byte(bytes[at], kWp6Origin)) {
                // The stretch is taken as far as it goes, so "abc" is one append of three bytes
                // rather than three elements.
                std::size_t end = at + 1;
                while (end < size && is_plain_byte(bytes[end], kWp6Origin)) ++end;
                out_.append_plain(plain_, ByteView(bytes + at, end - at), kWp6Origin);
                at = end;
                continue;
            }
            auto item = scan_wp6_functions(ByteView(bytes + at, size - at));
            if (!item) return std::unexpected(wp6_error(item.error()));
            if (item->code == wp6::kUndoHistory) return std::unexpected(wp6_error(Wp6Fault::UndoHistory));
            // The item also gets the bytes behind it, because an original-image reference takes
            // the following box with it. The position moves by what was really taken; moving by
            // the item's size alone would read that box a second time.
            at += add_item(*item, ByteView(bytes + at + item->size(), size - at - item->size()));
        }
        return std::move(out_);
    }

  private:
    // Adds the element of an item; gives the number of bytes it took (the
    // item's size, or the sizes of a reference and its box).
    std::size_t add_item(const Wp6Function& item, ByteView rest) {
        // The code decides the family: up to 0xCF one byte, from 0xF0 fixed length, and between
        // them the end-of-line group and the other variable functions. A branch that finds no
        // element falls through to the code element at the end.
        if (item.code <= 0xCF) {
            if (auto kind = one_byte_kind(item.code)) return add(std::move(*kind), item.bytes);
            if (auto subgroup = wp6_line_end_byte_subgroup(item.code)) {
                if (auto kind = line_end_kind(*subgroup)) return add(std::move(*kind), item.bytes);
            }
        } else if (item.code >= 0xF0) {
            if (auto kind = fixed_kind(item)) return add(std::move(*kind), item.bytes);
        } else if (item.code == kWp6LineEndGroup) {
            if (auto kind = line_end_kind(item.subgroup)) return add(std::move(*kind), item.bytes);
        } else if (plain_function(item)) {
            if (auto taken = add_variable(item, rest)) return *taken;
        }
        // The label shows code and subgroup in hex, as in "WP6 D4:05", and the whole item is
        // copied, so nothing of it is lost.
        return add(code_kind(wp6_code_label(item), Bytes(item.bytes.begin(), item.bytes.end())), item.bytes);
    }

    // The element of an item of the end-of-line group: breaks as in WP 5.1,
    // table ends as the WP 5.1 table codes (the row code also stands for
    // its first cell; the cells after it count the columns); none for an
    // item kept as a code. Whatever its flags, the item ends its line.
    std::optional<ElementKind> line_end_kind(std::uint8_t subgroup) {
        switch (wp6_line_end(subgroup)) {
            case Wp6LineEnd::SoftReturn: return break_kind(BreakKind::SoftReturn);
            case Wp6LineEnd::HardReturn:
            case Wp6LineEnd::HardColumn: return break_kind(BreakKind::HardReturn);
            case Wp6LineEnd::HardPage: return break_kind(BreakKind::HardPage);
            case Wp6LineEnd::CellEnd:
                // Both table counters stop at their maximum instead of wrapping to 0.
                if (cell_column_ < 0xFF) ++cell_column_;
                return format_kind_of(table_cell_code(cell_column_));
            case Wp6LineEnd::RowEnd:
                cell_column_ = 0;
                if (table_rows_ < 0xFFFF) ++table_rows_;
                return format_kind_of(table_row_code(1));
            case Wp6LineEnd::TableEnd: {
                // The first cell of a row has no cell code, hence the + 1. Row, cell, cell, row,
                // cell, cell, table end leaves table_rows_ at 2 and cell_column_ at 2, which gives
                // 2 rows and 3 columns. The columns are thus those of the last row.
                const auto columns = static_cast<std::uint8_t>(std::min(cell_column_ + 1, 0xFF));
                FormatCode off = table_off_code(table_rows_, columns);
                // Both counters go back to zero, so that a following table is counted from its own
                // start.
                cell_column_ = 0;
                table_rows_ = 0;
                return format_kind_of(std::move(off));
            }
            case Wp6LineEnd::Kept: break;
        }
        return std::nullopt;
    }

    // Gives none when no reading fits, and the caller then keeps the item as a code. A box without
    // a picture or an extension that does not hold still goes on to the format conversion at the
    // end.
    std::optional<std::size_t> add_variable(const Wp6Function& item, ByteView rest) {
        if (item.code == wp6::kGraphicsBox && item.subgroup == 0) {
            if (auto picture = box_picture(item)) return add(graphic_kind(std::move(*picture)), item.bytes);
        }
        if (is_extension(item)) {
            const std::uint8_t kind = item.data[wp6::kExtensionSignature.size()];
            if (kind == wp6::kExtensionOriginalImage) {
                // If the pair does not hold, the box has not been taken and is read on its own in
                // the next turn of the loop.
                if (auto taken = add_original_image(item, rest)) return taken;
            } else if (kind == wp6::kExtensionKeptElement && item.pids.empty()) {
                // An element a recovery snapshot kept in its WP 5.1 form
                // comes back as that form reads, with its WP 5.1 bytes.
                if (auto kept = read_wp6_kept_element(item.data.subspan(wp6::kExtensionSignature.size() + 1))) {
                    // Stored directly and not through add, which would attach the WP 6.0 bytes and
                    // origin. The size returned is still that of the item in the area.
                    out_.push_back(std::move(*kept));
                    return item.size();
                }
            } else if (kind == wp6::kExtensionCharacter && item.pids.empty()) {
                const ByteView utf8 = item.data.subspan(wp6::kExtensionSignature.size() + 1);
                const auto scalars =
                    utf8_to_scalars(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
                // Only exactly one character is accepted; invalid UTF-8, an empty string or
                // several characters are not read as a character.
                if (scalars && scalars->size() == 1) return add(char_kind((*scalars)[0]), item.bytes);
            }
        }
        if (auto code = wp6_function_to_format(item.code, item.subgroup, item.pids, item.data, table_, state_)) {
            // The state must take in the code before the next line moves it away. Later functions
            // are converted against this state.
            apply_format_code(state_, *code);
            return add(format_kind_of(std::move(*code)), item.bytes);
        }
        return std::nullopt;
    }

    // A reference to an original-image packet and the box right after it,
    // read as one picture; none when any part does not hold.
    std::optional<std::size_t> add_original_image(const Wp6Function& item, ByteView rest) {
        // The reference must consist of the signature and the kind byte alone and name one packet.
        if (item.data.size() != wp6::kExtensionSignature.size() + 1 || item.pids.size() != 1) return std::nullopt;
        const auto box = scan_wp6_functions(rest);
        if (!box || box->code != wp6::kGraphicsBox || box->subgroup != 0) return std::nullopt;
        auto original = original_picture(item.pids[0], *box);
        if (!original) return std::nullopt;
        // The two items are adjacent in the area.
        const ByteView both(item.bytes.data(), item.size() + box->size());
        // The element holds the bytes of both items, and their joint size makes the caller step
        // over the box as well.
        return add(graphic_kind(std::move(*original)), both);
    }

    // Pictures depend on the packets named alone: a file naming one picture
    // many times reads it once and shares its bytes.
    std::optional<OriginalImage> box_picture(const Wp6Function& box) {
        // This test has to come before the key, which reads the box's first two PIDs.
        if (!wp6_box_function_matches(box.pids, box.data)) return std::nullopt;
        // The two 16-bit PIDs fill separate halves of the key: 4 and 5 give 0x00040005.
        const std::uint32_t key = std::uint32_t{box.pids[0]} << 16 | box.pids[1];
        auto [found, added] = pictures_.try_emplace(key);
        // A failed read is remembered too, as an empty entry, so it is not tried again for the
        // next box naming the same packets.
        if (added) found->second = wp6_box_picture(box.pids[0], box.pids[1], table_);
        return found->second;
    }

    std::optional<OriginalImage> original_picture(std::uint16_t packet_pid, const Wp6Function& box) {
        const Wp6Resource* packet = table_.find(packet_pid);
        if (!packet || packet->packet_type != wp6::kOriginalImagePacket) return std::nullopt;
        auto picture = box_picture(box);
        if (!picture) return std::nullopt;
        // The packet's PID sits above the two box PIDs: packet 6 with box PIDs 4 and 5 gives
        // 0x600040005. The same packet with another box is thus a separate entry.
        const std::uint64_t key = std::uint64_t{packet_pid} << 32 | std::uint32_t{box.pids[0]} << 16 | box.pids[1];
        auto [found, added] = originals_.try_emplace(key);
        if (added) found->second = read_wp6_original_image(*picture, packet->data);
        return found->second;
    }

    // Returns the size of the bytes given, which the run loop uses as its step.
    std::size_t add(ElementKind kind, ByteView bytes) {
        Element element(std::move(kind), SourceBytes(bytes));
        element.origin = kWp6Origin;
        out_.push_back(std::move(element));
        return bytes.size();
    }

    const Wp6Resources& table_;
    FormatState state_;
    PlainSource plain_;
    ElementStore out_;
    // The column of the cell being read, and the rows of the table so far.
    std::uint8_t cell_column_ = 0;
    std::uint16_t table_rows_ = 0;
    // The PIDs suffice as keys because the table does not change while the reader works.
    std::unordered_map<std::uint32_t, std::optional<OriginalImage>> pictures_;
    std::unordered_map<std::uint64_t, std::optional<OriginalImage>> originals_;
};

std::vector<FormatCode> initial_codes(const Wp6Resources& table) {
    std::vector<FormatCode> codes;
    for (const Wp6Resource& entry : table.entries) {
        // The size test guards the three words read from the packet: a count that must be 1, the
        // PID of the descriptor and the font size. In the default table they are 1, 1 and 600
        // (0x0258), the 12 point size. Other packets are skipped without an error.
        if (entry.packet_type != wp6::kInitialFontPacket || entry.data.size() != kInitialFontSize ||
            get_u16le(&entry.data[0]) != 1) {
            continue;
        }
        if (auto code = read_wp6_font(table, get_u16le(&entry.data[2]), get_u16le(&entry.data[4]))) {
            codes.push_back(std::move(*code));
        }
    }
    return codes;
}

}  // namespace

std::expected<Document, WpFileError> read_wp6_document(const WpFile& file) {
    if (file.product_type != 1 || file.file_type != 10 || file.major_version != 2) {
        return std::unexpected(wp6_error(Wp6Fault::NotWp6Document));
    }
    if (file.encryption_key != 0) return std::unexpected(WpFileError::encrypted());
    auto table = read_wp6_packet_table(file);
    if (!table) return std::unexpected(table.error());
    auto area = document_area_view(file);
    if (!area) return std::unexpected(area.error());

    Document document;
    // The initial codes must be in the document before the state is taken from it, or the reader
    // would start without the initial font.
    document.initial_codes = initial_codes(*table);
    FormatState state = format_state_at(document, 0);
    auto elements = Wp6Reader(*area, *table, std::move(state)).run(prologue_length(*area, *table));
    if (!elements) return std::unexpected(elements.error());
    document.elements = std::move(*elements);
    document.modified = false;
    return document;
}

std::expected<void, WpFileError> check_wp6_metadata_for_wp5(const WpFile& file) {
    auto table = read_wp6_packet_table(file);
    if (!table) return std::unexpected(table.error());
    // One unknown packet is enough to refuse the conversion, even if nothing in the document names
    // it. An empty table passes.
    for (const Wp6Resource& entry : table->entries) {
        if (!wp6_resource_is_known(entry)) return std::unexpected(wp6_error(Wp6Fault::UnknownMetadataForWp5));
    }
    return {};
}

}  // namespace vt
