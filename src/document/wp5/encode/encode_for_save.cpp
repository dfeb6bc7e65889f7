#include "document/wp5/encode/encode_for_save.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "document/formatting/fonts/font_catalog.hpp"
#include "document/originals_packet/original_image_packet.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "document/wp6/read_wp6_document.hpp"
#include "document/wp6/write_wp6_document.hpp"
#include "media/graphic/image_import.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kWp6MajorVersion = 2;

std::unexpected<SaveError> file_error(WpFileError error) { return std::unexpected(SaveError::from_file(error)); }

// The first index entry of a packet type that lies inside the file.
const PrefixIndexEntry* packet_in_file(const WpFile& file, std::uint16_t type) {
    for (const PrefixIndexEntry& entry : file.index.entries) {
        if (entry.packet_type != type) continue;
        const std::uint64_t end = std::uint64_t{entry.offset} + entry.length;
        if (end > 0xFFFF'FFFFu || end > file.bytes.size()) return nullptr;
        return &entry;
    }
    return nullptr;
}

bool same_pictures(std::span<const NativePicture> a, std::span<const NativePicture> b) {
    return std::ranges::equal(a, b, [](const NativePicture& x, const NativePicture& y) {
        const ByteView vx = x ? ByteView(*x) : ByteView{};
        const ByteView vy = y ? ByteView(*y) : ByteView{};
        return std::ranges::equal(vx, vy);
    });
}

// The WPG 1 bytes of each picture, in order.
std::expected<std::vector<NativePicture>, SaveError> wpg1_of(std::span<const OriginalImage> pictures) {
    std::vector<NativePicture> out;
    out.reserve(pictures.size());
    for (const OriginalImage& picture : pictures) {
        auto bytes = original_wpg1_bytes(picture);
        if (!bytes) return std::unexpected(SaveError::graphic(bytes.error().message));
        out.push_back(*bytes);
    }
    return out;
}

WpFileError unresolved_references() {
    return WpFileError::prefix_rewrite("unresolved native graphic references; cannot safely change figures");
}

// Whether this program can read the file's original-image packet and every
// original in it.
bool original_packet_understood(const WpFile& file) {
    auto natives = read_native_graphics(file);
    if (!natives) return false;
    auto originals = read_original_images(file, *natives);
    if (!originals) return false;
    return std::ranges::all_of(*originals, [](const SharedBytes& original) {
        return !original || import_image(ByteView(*original)).has_value();
    });
}

// The file after the native graphics packet was brought in line with the
// pictures G, and whether that changed the packet.
struct NativeUpdate {
    WpFile file;
    bool changed = false;
};

// Brings the native graphics packet in line with the pictures G.
std::expected<NativeUpdate, SaveError> update_native_graphics(WpFile file, const std::vector<NativePicture>& g) {
    auto natives = read_native_graphics(file);
    if (!natives) {
        if (g.empty()) return NativeUpdate{std::move(file)};
        return file_error(WpFileError::prefix_rewrite("damaged graphic prefix; cannot safely add figures"));
    }
    if (same_pictures(*natives, g)) return NativeUpdate{std::move(file)};
    auto stored = decode_document(file);
    if (!stored) return file_error(stored.error());
    const std::vector<OriginalImage> stored_pictures = document_pictures(stored->elements);
    if (natives->size() == stored_pictures.size()) {
        auto packet = write_native_graphics(g);
        if (!packet) return file_error(WpFileError::prefix_rewrite("graphic resource budget exceeded"));
        const PrefixPacket packets[1] = {{kNativeGraphicsPacket, std::move(*packet)}};
        auto rewritten = rewrite_prefix(file, packets, {});
        if (!rewritten) return file_error(rewritten.error());
        return NativeUpdate{std::move(*rewritten), true};
    }
    // The packet holds pictures that no box uses: change nothing unless the
    // boxes' pictures stay as they are.
    auto stored_g = wpg1_of(stored_pictures);
    if (!stored_g) return std::unexpected(std::move(stored_g.error()));
    if (same_pictures(*stored_g, g)) return NativeUpdate{std::move(file)};
    return file_error(unresolved_references());
}

// Whether the pictures are those the stored file shows, original for
// original: then the original-image packet has nothing new to hold.
bool pictures_as_stored(const WpFile& stored_file, std::span<const OriginalImage> pictures) {
    auto stored = decode_document(stored_file);
    if (!stored) return false;
    const std::vector<OriginalImage> stored_pictures = document_pictures(stored->elements);
    return std::ranges::equal(stored_pictures, pictures, [](const OriginalImage& a, const OriginalImage& b) {
        return std::ranges::equal(a.view(), b.view());
    });
}

// Whether the file's original-image packet holds an original for a native
// picture at or after `first` (a picture that no box shows).
bool binds_pictures_from(const WpFile& file, std::size_t first) {
    auto natives = read_native_graphics(file);
    if (!natives) return false;
    auto originals = read_original_images(file, *natives);
    if (!originals) return false;
    return std::any_of(originals->begin() + static_cast<std::ptrdiff_t>(std::min(first, originals->size())),
                       originals->end(), [](const SharedBytes& original) { return original != nullptr; });
}

// Whether a Format or Subdocument element lost its kept bytes (or came from
// WP 6.0): only those can name a font the catalogue does not hold yet.
bool may_name_new_fonts(const ElementStore& elements) {
    return !elements.for_each_stored([](std::size_t, const Element& element) {
        const bool kept = element.source_bytes.has_value() && element.origin != 1;
        return kept || !(std::holds_alternative<element_kind::Format>(element.kind) ||
                         std::holds_alternative<element_kind::Subdocument>(element.kind));
    });
}

// A file whose document offset lies inside the header shares header bytes
// with its document area: the header's bytes before a save, which may not
// change them; nothing for every other file.
std::optional<Bytes> shared_header(const WpFile& file) {
    if (file.document_offset >= kWpHeaderSize) return std::nullopt;
    Bytes bytes = wp_file_bytes(file);
    bytes.resize(std::min<std::size_t>(kWpHeaderSize, bytes.size()));
    return bytes;
}

std::expected<void, SaveError> check_header_kept(const std::optional<Bytes>& header, const WpFile& after) {
    if (!header) return {};
    const Bytes new_bytes = wp_file_bytes(after);
    if (new_bytes.size() >= header->size() && std::equal(header->begin(), header->end(), new_bytes.begin())) {
        return {};
    }
    return std::unexpected(SaveError::conversion(
        fmt::format("document offset {} lies inside the {}-byte file header; this save would overwrite header bytes, "
                    "so the source file was not changed",
                    after.document_offset, kWpHeaderSize)));
}

// Whether the file's document area still holds `area`'s bytes (the prefix
// steps of a save copy the area when they rebuild the file).
bool unchanged_area(const WpFile& file, ByteView area) {
    auto now = document_area_view(file);
    return now && (now->data() == area.data() ? now->size() == area.size() : std::ranges::equal(*now, area));
}

}  // namespace

std::expected<WpFile, SaveError> encode_for_save(const Document& document, WpFile file, SavePolicy policy) {
    if (file.major_version == kWp6MajorVersion) return write_wp6_document(document, std::move(file), policy);
    const std::optional<Bytes> header = shared_header(file);
    // The file as read is needed again only where an original-image packet
    // may have to be kept; every other save takes it over without a copy.
    std::optional<WpFile> as_read;
    if (policy == SavePolicy::UnicodeAndOriginals && packet_in_file(file, kOriginalImagePacket) != nullptr) {
        as_read = file;
    }
    // The stored code stream, kept alive for the comparison below: an
    // unedited document that encodes to it exactly is written from it.
    const std::shared_ptr<const Bytes> read_buffer = file.bytes.shared();
    std::optional<ByteView> stored_area;
    if (!file.replacement) {
        if (auto area = document_area_view(file)) stored_area = *area;
    }
    WpFile f = std::move(file);

    // Fonts named by new or edited codes join the prefix catalogue, which
    // writes their font numbers into the codes: that needs a copy of the
    // elements, made only when some element lost its kept bytes (a copy
    // shares its leaves until one is changed, so only the leaves holding
    // such codes are copied). The pass that finds out also encodes the
    // list, so that a long document is read once, not twice.
    SaveScan scan = encode_and_scan(document.elements, policy, stored_area);
    const bool edited = scan.edited;
    std::vector<OriginalImage>& pictures = scan.pictures;
    // Typing changes no code: the copy is made only when a new or edited
    // code or subdocument may name a font.
    const bool copied = edited && may_name_new_fonts(document.elements);
    // The scan's stream is then not the one to write: its memory goes first.
    if (copied) scan.area = Bytes{};
    ElementStore edited_copy;
    if (copied) edited_copy = document.elements;
    const ElementStore& elements = copied ? edited_copy : document.elements;
    FontCatalog catalog = read_font_catalog(f);
    if (copied) {
        if (auto registered = register_document_fonts(catalog, edited_copy); !registered) {
            return file_error(registered.error());
        }
    }
    if (catalog.modified) {
        auto written = write_font_catalog(catalog, f);
        if (!written) return file_error(written.error());
        f = std::move(*written);
    }

    auto g = wpg1_of(pictures);
    if (!g) return std::unexpected(std::move(g.error()));

    // An original-image packet this program cannot read stays as it is while
    // the native pictures stay; changing them would leave it bound to the
    // wrong pictures.
    const bool unreadable_originals = policy == SavePolicy::UnicodeAndOriginals &&
                                      packet_in_file(f, kOriginalImagePacket) != nullptr &&
                                      !original_packet_understood(f);
    auto natives_before = unreadable_originals ? read_native_graphics(f) : IoResult<std::vector<NativePicture>>();
    auto with_graphics = update_native_graphics(std::move(f), *g);
    if (unreadable_originals && natives_before && !same_pictures(*natives_before, *g) &&
        !(with_graphics && !with_graphics->changed)) {
        return std::unexpected(
            SaveError::conversion("unsupported original-image packet; cannot safely change image resources"));
    }
    if (!with_graphics) return std::unexpected(std::move(with_graphics.error()));
    f = std::move(with_graphics->file);

    if (!unreadable_originals) {
        // With the native pictures kept, an original-image packet that would
        // change, go or appear while the pictures are those the file holds
        // stays as it is (originals of pictures no box shows, stale entries,
        // or none for native pictures that are no WPG): an unchanged
        // document saves back as it was read. Any other change that would
        // drop the original of a picture no box shows is refused.
        // (Without a packet and without a picture that needs one, nothing
        // can change, and the file is handed over without a copy.)
        const bool may_change = packet_in_file(f, kOriginalImagePacket) != nullptr ||
                                std::ranges::any_of(pictures, [](const OriginalImage& picture) {
                                    return needs_original_entry(picture.view());
                                });
        const bool guarded = policy == SavePolicy::UnicodeAndOriginals && !with_graphics->changed && may_change;
        auto with_originals =
            write_original_images(guarded ? f : std::move(f), pictures, policy == SavePolicy::NativeOnly);
        bool keep = false;
        if (guarded && (!with_originals || *with_originals != f)) {
            keep = pictures_as_stored(as_read ? *as_read : f, pictures);
            if (!keep && with_originals && binds_pictures_from(f, pictures.size())) {
                return file_error(unresolved_references());
            }
        }
        if (!keep) {
            if (!with_originals) return file_error(with_originals.error());
            f = std::move(*with_originals);
        }
    }

    if (!edited && scan.same_as_stored && !f.replacement && unchanged_area(f, *stored_area)) {
        // The file's own code stream stands: nothing to set.
        if (auto kept = check_header_kept(header, f); !kept) return std::unexpected(std::move(kept.error()));
        return f;
    }
    if (!edited && scan.same_as_stored) scan.area = Bytes(stored_area->begin(), stored_area->end());
    // The scan's stream is the list's own; an amended copy is encoded anew.
    auto area = copied ? encode_elements(elements, policy) : std::move(scan.area);
    if (!area) return std::unexpected(std::move(area.error()));
    if (auto set = set_document_area(f, std::move(*area)); !set) return file_error(set.error());
    if (auto kept = check_header_kept(header, f); !kept) return std::unexpected(std::move(kept.error()));
    return f;
}

std::expected<WpFile, SaveError> save_as_format(const Document& document, const WpFile& file, SaveTarget target,
                                                SavePolicy policy) {
    const bool is_wp6 = file.major_version == kWp6MajorVersion;
    if ((target == SaveTarget::Wp60) == is_wp6) return encode_for_save(document, file, policy);
    if (target == SaveTarget::Wp60) {
        static constexpr std::uint16_t kConvertible[] = {6, kFontNamesPacket, kNativeGraphicsPacket, kFontRecordsPacket,
                                                         kOriginalImagePacket};
        for (const PrefixIndexEntry& entry : file.index.entries) {
            if (std::ranges::find(kConvertible, entry.packet_type) == std::end(kConvertible)) {
                return std::unexpected(
                    SaveError::conversion("unknown WP 5 prefix metadata cannot be safely converted to WP 6.0"));
            }
        }
        return write_wp6_document(document, file, policy);
    }
    // WP 6.0 to WP 5.1: the initial codes go in front as formatting
    // elements, and every element is encoded afresh onto the blank file.
    if (auto checked = check_wp6_metadata_for_wp5(file); !checked) return file_error(checked.error());
    Document converted;
    std::vector<Element> leading;
    leading.reserve(document.initial_codes.size());
    for (const FormatCode& code : document.initial_codes) leading.emplace_back(format_kind_of(code));
    converted.elements = std::move(leading);
    converted.elements.insert(converted.elements.size(), document.elements);
    converted.modified = document.modified;
    return encode_for_save(converted, blank_ru51_file(), policy);
}

}  // namespace vt
