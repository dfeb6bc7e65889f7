#include "document/wp5/encode/encode_elements.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/huge_pages.hpp"
#include "base/pages_ahead.hpp"
#include "base/utf8.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/model/text_attribute.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/subdocument/subdocument_codec.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {

namespace {

constexpr std::uint16_t kMaxBoxNumber = 0xFFFF;

// Numbers the boxes written. It starts at 1 + the largest box number among
// the list's kept box functions (or at 1) and stops at 65,535. The start is
// only looked up when a box number is first needed, so that writing back an
// unchanged list takes no extra pass over it; the steps counted before that
// are added then.
class BoxCounter {
  public:
    explicit BoxCounter(const ElementStore& elements) : elements_(elements) {}
    std::uint16_t value() {
        if (!known_) {
            std::uint32_t start = 1;
            bool any = false;
            std::uint32_t largest = 0;
            // Box functions are stored elements, never plain bytes.
            elements_.for_each_stored([&](std::size_t, const Element& element) {
                const ByteView b = element.source_bytes.view();
                if (b.size() >= 6 && b[0] == 0xDA) {
                    largest = std::max<std::uint32_t>(largest, get_u16le(&b[4]));
                    any = true;
                }
                return true;
            });
            if (any) start = largest + 1;
            next_ = static_cast<std::uint16_t>(std::min<std::uint64_t>(std::uint64_t{start} + steps_, kMaxBoxNumber));
            known_ = true;
        }
        return next_;
    }
    void advance() {
        if (!known_) {
            ++steps_;
        } else if (next_ < kMaxBoxNumber) {
            ++next_;
        }
    }

  private:
    const ElementStore& elements_;
    bool known_ = false;
    std::uint64_t steps_ = 0;
    std::uint16_t next_ = 1;
};

void append(Bytes& out, ByteView bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

bool is_reused(const Element& element) { return element.source_bytes.has_value() && element.origin == 0; }

bool needs_wpu8_equation(std::string_view source) {
    const bool high = std::ranges::any_of(source, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return high || (source.size() >= 9 && source.starts_with("LATEXHEX "));
}

// The byte an attribute is written with: its WP number, or for an attribute
// the program has no number of its own for, the byte the file held.
std::uint8_t wp_attribute_byte(const element_kind::Attribute& a) {
    return wp_attribute_of(a.attribute, a.wp_attribute);
}

class Encoder {
  public:
    Encoder(const ElementStore& elements, SavePolicy policy, SaveScan* scan = nullptr,
            std::optional<ByteView> stored = std::nullopt)
        : elements_(elements), policy_(policy), boxes_(elements), scan_(scan), stored_(stored) {
        // Only a scan under this policy writes nothing but kept bytes until
        // the first element that is not the file's own.
        comparing_ = scan_ && stored_ && policy_ == SavePolicy::UnicodeAndOriginals;
    }

    // Compares what would be written with `expected` as it goes instead of
    // keeping it, and stops at the first difference.
    bool matches(ByteView expected) {
        std::size_t at = 0;
        const auto take = [&](ByteView bytes) {
            if (bytes.size() > expected.size() - at || !std::ranges::equal(bytes, expected.subspan(at, bytes.size())))
                return false;
            at += bytes.size();
            return true;
        };
        std::size_t next = 0;
        bool same = true;
        elements_.for_each_piece_with_origin(0, [&](std::size_t index, ByteView plain, std::uint8_t origin,
                                                    const Element* element) {
            if (element == nullptr) {
                const auto after = plain_stretch(index, plain, origin, next, take, [&] {
                    const bool taken = take(out_);
                    out_.clear();
                    return taken;
                });
                same = after.has_value() && *after != kStopped;
                if (same) next = *after;
                return same;
            }
            if (index < next) return true;
            auto after = encode_at(index);
            if (!after) {
                same = false;
                return false;
            }
            next = *after;
            same = take(out_);
            out_.clear();
            return same;
        });
        return same && at == expected.size();
    }

    std::expected<Bytes, SaveError> run() {
        // Mostly one byte per element; a longer stream grows as it goes
        // (cheaper than a pass over every element to size it exactly).
        if (!comparing_) {
            reserve_large(out_, elements_.size() + elements_.size() / 8);
            ahead_.emplace(out_);
        }
        std::size_t next = 0;  // elements before it are written
        std::optional<SaveError> failure;
        elements_.for_each_piece_with_origin(0, [&](std::size_t index, ByteView plain, std::uint8_t origin,
                                                    const Element* element) {
            reached_ = index;
            if (element == nullptr) {
                // Plain elements are written as their kept bytes under both
                // policies: they are reused, and none is checked or rewritten.
                // Built text keeps none, but its characters are written as
                // those same bytes (its tabs and control characters as
                // those elements); it is not the file's own.
                if (scan_ && (origin == kBuiltTextOrigin || !elements_[index].source_bytes.has_value())) found_edit();
                auto after = plain_stretch(
                    index, plain, origin, next,
                    [&](ByteView bytes) {
                        put(bytes);
                        return true;
                    },
                    [] { return true; });
                if (!after) {
                    failure = std::move(after.error());
                    next = index;
                    return false;
                }
                next = *after;
                return true;
            }
            if (index < next) return true;  // taken into a run of new characters
            if (scan_) {
                if (!element->source_bytes.has_value() || element->origin != 0) found_edit();
                add_pictures(*element);
            }
            auto after = encode_at(index);
            if (!after) {
                failure = std::move(after.error());
                next = index;
                return false;
            }
            next = *after;
            return true;
        });
        if (failure) {
            if (scan_) scan_rest(next + 1);
            return std::unexpected(std::move(*failure));
        }
        if (comparing_) {
            if (matched_ == stored_->size()) {
                scan_->same_as_stored = true;
                return Bytes{};
            }
            stop_comparing();
        }
        ahead_.reset();
        return std::move(out_);
    }

  private:
    // Writes bytes of the stream. While the stream so far equals the stored
    // one it is only compared with it: kept bytes that lie at that very place
    // of the stored stream (plain stretches of the file read) need not even
    // be compared.
    void put(ByteView bytes) {
        if (comparing_) {
            const ByteView stored = *stored_;
            const std::size_t left = stored.size() - matched_;
            if (bytes.size() <= left &&
                (bytes.data() == stored.data() + matched_ ||
                 std::equal(bytes.begin(), bytes.end(), stored.begin() + static_cast<std::ptrdiff_t>(matched_)))) {
                matched_ += bytes.size();
                return;
            }
            stop_comparing();
        }
        emit(bytes);
    }

    // An element that is not the file's own: the list is edited, and the
    // stream is built from here on.
    void found_edit() {
        scan_->edited = true;
        stop_comparing();
    }

    // The stream so far is the stored one's start: from here on it is built.
    void stop_comparing() {
        if (!comparing_) return;
        comparing_ = false;
        const ByteView stored = *stored_;
        ahead_.reset();
        reserve_large(out_, std::max(stored.size(), elements_.size() + elements_.size() / 8));
        out_.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(matched_));
        ahead_.emplace(out_);
    }

    // Adds bytes to the stream. The pages ahead are faulted in only while
    // the buffer stays where it is: a write that outgrows it stops that
    // first.
    void emit(ByteView bytes) {
        const bool outgrows = bytes.size() > out_.capacity() - out_.size();
        if (ahead_) {
            if (outgrows) {
                ahead_.reset();
            } else if (out_.size() >= report_at_) {
                ahead_->reached(out_.size());
                report_at_ = out_.size() + kReportEvery;
            }
        }
        if (outgrows) grow(bytes.size());
        append(out_, bytes);
    }

    // Makes room for the stream as long as the elements written so far
    // foretell, with an eighth to spare: a stream far longer than its
    // elements (equations, each a box of a hundred bytes and more) moves to
    // a new buffer while it is still short, rather than at each doubling,
    // the last of which holds the old buffer and its copy, up to twice the
    // stream, at once. Room not written is never touched. At most eight
    // times what doubling gives, so that a long element early on foretells
    // no more than that.
    void grow(std::size_t need) {
        const std::size_t doubled = std::max(2 * out_.capacity(), out_.size() + need);
        const std::size_t done = std::max<std::size_t>(reached_, 1);
        const std::size_t foretold = out_.size() / done * elements_.size() + out_.size() / 8;
        reserve_large(out_, std::clamp(foretold, doubled, 8 * doubled));
    }
    void emit(std::initializer_list<std::uint8_t> bytes) { emit(ByteView(bytes.begin(), bytes.size())); }

    void add_pictures(const Element& element) {
        if (const auto* graphic = std::get_if<element_kind::Graphic>(&element.kind)) {
            scan_->pictures.push_back(*graphic->image);
        } else if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            std::vector<OriginalImage> nested = document_pictures(sub->subdocument->document.elements);
            scan_->pictures.insert(scan_->pictures.end(), nested.begin(), nested.end());
        }
    }

    // The scan of the elements from `from` on, once encoding has stopped
    // (plain elements keep their bytes and hold no pictures).
    void scan_rest(std::size_t from) {
        elements_.for_each_stored([&](std::size_t index, const Element& element) {
            if (index < from) return true;
            scan_->edited |= !element.source_bytes.has_value() | (element.origin != 0);
            add_pictures(element);
            return true;
        });
    }

    static constexpr std::size_t kStopped = static_cast<std::size_t>(-1);

    // Writes the plain stretch at `index` through `direct` (bytes that stand
    // for themselves) and encode_at (tabs and control characters of built text,
    // then `encoded`, which takes what it wrote), from `next` on where a run
    // of new characters before it took its first ones. Gives the position
    // of the next element to write, kStopped when a callback said stop, or
    // the encoding's error.
    template <class Direct, class Encoded>
    std::expected<std::size_t, SaveError> plain_stretch(std::size_t index, ByteView plain, std::uint8_t origin,
                                                        std::size_t next, Direct&& direct, Encoded&& encoded) {
        std::size_t at = next > index ? next - index : 0;
        while (at < plain.size()) {
            std::size_t end = plain.size();
            if (origin == kBuiltTextOrigin) {
                end = at;
                while (end < plain.size() && is_wp5_byte_of_built_text(plain[end])) ++end;
            }
            if (end > at) {
                if (!direct(plain.subspan(at, end - at))) return kStopped;
                at = end;
                continue;
            }
            auto after = encode_at(index + at);
            if (!after) return std::unexpected(std::move(after.error()));
            if (!encoded()) return kStopped;
            at = *after - index;
        }
        return index + at;
    }

    // Encodes the element at i (and a run of new characters starting there);
    // gives the position of the next element to encode.
    std::expected<std::size_t, SaveError> encode_at(std::size_t i) {
        const Element& element = elements_[i];
        if (element.origin == 1 && std::holds_alternative<element_kind::Code>(element.kind)) {
            return std::unexpected(SaveError::conversion(
                fmt::format("WP 6.0 code at element {} has no WP 5.1 conversion; source file was not changed", i)));
        }
        if (policy_ == SavePolicy::NativeOnly) {
            auto done = native_only_step(i);
            if (!done) return std::unexpected(std::move(done.error()));
            if (*done) return i + 1;
        }
        if (is_reused(element)) {
            put(element.source_bytes.view());
            if (std::holds_alternative<element_kind::Equation>(element.kind)) boxes_.advance();
            return i + 1;
        }
        stop_comparing();
        return encode_kind(i);
    }

    // The checks and rewrites of a native-only save; true when the element
    // has been written.
    std::expected<bool, SaveError> native_only_step(std::size_t i) {
        const Element& element = elements_[i];
        if (const auto* code = std::get_if<element_kind::Code>(&element.kind)) {
            const Bytes& b = code->code->bytes;
            if (b.size() >= 8 && b[0] == 0xFE && b[1] == 0xFE && b[4] == 'W' && b[5] == 'P' && b[6] == 'U' &&
                b[7] == '8') {
                return std::unexpected(SaveError::unsupported_extension(i));
            }
            return false;
        }
        if (const auto* eq = std::get_if<element_kind::Equation>(&element.kind)) {
            auto box = build_equation_function(*eq->source, boxes_.value());
            if (!box) return std::unexpected(SaveError::equation_error(i, box.error()));
            const ByteView kept = element.source_bytes.view();
            if (element.source_bytes.has_value() && kept.size() >= 2 && kept[0] == 0xFE && kept[1] == 0xFE) {
                emit(*box);
                boxes_.advance();
                return true;
            }
            return false;
        }
        if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            const auto& nested = sub->subdocument->document.elements;
            auto native = encode_elements(nested, SavePolicy::NativeOnly);
            if (!native) return std::unexpected(std::move(native.error()));
            auto unicode = encode_elements(nested, SavePolicy::UnicodeAndOriginals);
            if (!unicode) return std::unexpected(std::move(unicode.error()));
            // Equal streams: the kept bytes serve when there are any; else the
            // function is built around the native stream already at hand
            // (what encoding it afresh would give).
            if (*native == *unicode && is_reused(element)) return false;
            auto function = encode_subdocument_around(*sub->subdocument, *native);
            if (!function) return std::unexpected(std::move(function.error()));
            emit(*function);
            return true;
        }
        if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) {
            if (!element.run_group) return false;
            auto bytes = ru51_char_bytes(c->scalar);
            if (!bytes) return std::unexpected(SaveError::unrepresentable_character(i, c->scalar));
            emit(*bytes);
            return true;
        }
        return false;
    }

    std::expected<std::size_t, SaveError> encode_kind(std::size_t i) {
        const Element& element = elements_[i];
        namespace k = element_kind;
        switch (element.kind.index()) {
            case element_kind_index<k::Subdocument>(): {
                auto function = encode_subdocument(*std::get<k::Subdocument>(element.kind).subdocument, policy_);
                if (!function) return std::unexpected(std::move(function.error()));
                emit(*function);
                return i + 1;
            }
            case element_kind_index<k::Char>(): return encode_char(i);
            case element_kind_index<k::Break>():
                emit({break_byte(std::get<k::Break>(element.kind).kind)});
                return i + 1;
            case element_kind_index<k::HardSpace>(): emit({0xA0}); return i + 1;
            case element_kind_index<k::HardHyphen>(): emit({0xA9}); return i + 1;
            case element_kind_index<k::SoftHyphen>(): emit({0xAC}); return i + 1;
            case element_kind_index<k::Attribute>(): {
                const auto& a = std::get<k::Attribute>(element.kind);
                const std::uint8_t code = a.on ? 0xC3 : 0xC4;
                emit({code, wp_attribute_byte(a), code});
                return i + 1;
            }
            case element_kind_index<k::Equation>(): {
                const std::string& source = *std::get<k::Equation>(element.kind).source;
                if (policy_ == SavePolicy::UnicodeAndOriginals && needs_wpu8_equation(source)) {
                    auto record = write_wpu8(static_cast<std::uint8_t>(Wpu8Kind::EquationSource), source);
                    if (!record) return std::unexpected(SaveError::unicode_extension(i, record.error()));
                    emit(*record);
                } else {
                    auto box = build_equation_function(source, boxes_.value());
                    if (!box) return std::unexpected(SaveError::equation_error(i, box.error()));
                    emit(*box);
                }
                boxes_.advance();
                return i + 1;
            }
            case element_kind_index<k::Graphic>():
                emit(image_box_function(*std::get<k::Graphic>(element.kind).image, boxes_.value()));
                boxes_.advance();
                return i + 1;
            case element_kind_index<k::UnmappedChar>(): {
                const auto& u = std::get<k::UnmappedChar>(element.kind);
                emit({0xC0, u.number, u.set, 0xC0});
                return i + 1;
            }
            case element_kind_index<k::Format>():
                emit(std::get<k::Format>(element.kind).code->raw);
                return i + 1;
            case element_kind_index<k::Code>(): emit(std::get<k::Code>(element.kind).code->bytes); return i + 1;
            default: return i + 1;
        }
    }

    std::expected<std::size_t, SaveError> encode_char(std::size_t i) {
        const char32_t scalar = std::get<element_kind::Char>(elements_[i].kind).scalar;
        if (auto bytes = ru51_char_bytes(scalar)) {
            emit(*bytes);
            return i + 1;
        }
        if (policy_ == SavePolicy::NativeOnly) return std::unexpected(SaveError::unrepresentable_character(i, scalar));
        // A run of new characters without a WP form goes into one WPU8 text
        // record, as long as it fits.
        std::string run;
        append_utf8(run, scalar);
        std::size_t j = i + 1;
        while (j < elements_.size()) {
            const Element& next = elements_[j];
            const auto* c = std::get_if<element_kind::Char>(&next.kind);
            if (!c || is_reused(next) || ru51_char_bytes(c->scalar)) break;
            const std::size_t before = run.size();
            append_utf8(run, c->scalar);
            if (run.size() > kWpu8RunLimit) {
                run.resize(before);
                break;
            }
            ++j;
        }
        auto record = write_wpu8(static_cast<std::uint8_t>(Wpu8Kind::Text), run);
        if (!record) return std::unexpected(SaveError::unicode_extension(i, record.error()));
        emit(*record);
        return j;
    }

    const ElementStore& elements_;
    SavePolicy policy_;
    BoxCounter boxes_;
    SaveScan* scan_;
    std::optional<ByteView> stored_;
    bool comparing_ = false;
    std::size_t matched_ = 0;  // stored bytes the stream has equalled so far
    Bytes out_;
    // Declared after the buffer, so that it stops before the buffer goes;
    // told how far the stream has come every so often.
    std::optional<PagesAhead> ahead_;
    static constexpr std::size_t kReportEvery = std::size_t{1} << 20;
    std::size_t report_at_ = 0;
    std::size_t reached_ = 0;  // the element being written
};

}  // namespace

std::expected<Bytes, SaveError> encode_elements(const ElementStore& elements, SavePolicy policy) {
    return Encoder(elements, policy).run();
}

bool encodes_as(const ElementStore& elements, SavePolicy policy, ByteView expected) {
    return Encoder(elements, policy).matches(expected);
}

SaveScan encode_and_scan(const ElementStore& elements, SavePolicy policy, std::optional<ByteView> stored) {
    SaveScan scan;
    scan.area = Encoder(elements, policy, &scan, stored).run();
    return scan;
}

Bytes image_box_function(const OriginalImage& picture, std::uint16_t box_number) {
    Bytes b(kImageBoxLength, 0);
    const std::uint16_t w = picture.display_width();
    const std::uint16_t h = picture.display_height();
    b[0] = 0xDA;
    b[1] = 0x00;
    set_u16le(&b[2], 121);
    set_u16le(&b[4], box_number);
    b[6] = 0x02;
    b[7] = 0xB2;
    for (std::size_t at : {8u, 38u, 107u}) set_u16le(&b[at], w);
    for (std::size_t at : {10u, 40u, 109u}) set_u16le(&b[at], h);
    set_u16le(&b[44], 100);
    set_u16le(&b[46], 100);
    b[52] = 0x80;
    constexpr std::string_view kFileName = "IMAGE.WPG";
    std::copy(kFileName.begin(), kFileName.end(), b.begin() + 53);
    set_u16le(&b[121], 121);
    b[123] = 0x00;
    b[124] = 0xDA;
    return b;
}

}  // namespace vt
