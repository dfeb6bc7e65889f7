/*
 * Turns text into widths and character offsets by shaping it with a face and scaling the result by
 * style. Ordinary text is shaped in one piece, while small capitals are first cut into runs of
 * lower-case and other characters, each shaped and scaled by itself. The width and the offsets are
 * computed separately from the same cuts and factors, so a change to one must be matched in the
 * other.
 */
#include "editor/pages/measure_text.hpp"

#include <array>
#include <string>

#include "base/utf8.hpp"
#include "editor/layout/char_cells.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/shape_text.hpp"

namespace vt {

namespace {

constexpr double kSmallCapsScale = 0.8;

struct Segment {
    std::string text;  // as shaped: lower-case segments upper-cased
    bool lower = false;
    // For each character of the original text: the index of its first
    // character in `text`.
    std::vector<std::size_t> starts;
};

// The text in maximal segments of lower-case letters and of other
// characters.
std::vector<Segment> small_caps_segments(std::string_view text) {
    std::vector<Segment> segments;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto decoded = decode_utf8_at(text, i);
        // An undecodable byte counts as one character of one byte, so the loop still advances.
        const std::size_t length = decoded ? decoded->length : 1;
        const char32_t c = decoded ? decoded->scalar : U'\uFFFD';
        const bool lower = is_small_caps_lower(c);
        if (segments.empty() || segments.back().lower != lower) segments.push_back(Segment{{}, lower, {}});
        Segment& segment = segments.back();
        std::size_t count = 0;
        // Continuation bytes (10xxxxxx) are skipped, which counts characters, not bytes. If a
        // segment's first letter has a two-character upper case, the starts run 0, 2.
        for (const char ch : segment.text) count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
        segment.starts.push_back(count);
        if (lower) {
            for (const char32_t upper : upper_case_mapping(c)) append_utf8(segment.text, upper);
        } else {
            segment.text.append(text.substr(i, length));
        }
        i += length;
    }
    return segments;
}

// Size 600 and an advance of one em give 600 * 2 = 1200, a sixth of an inch. Zero units per em are
// taken as 1 to avoid dividing by zero.
double shaped_width(const FontFace& face, std::string_view text, std::uint16_t size) {
    const SharedShapedText shaped = shape_text(face, text);
    const double units = face.units_per_em == 0 ? 1.0 : static_cast<double>(face.units_per_em);
    return static_cast<double>(size) * static_cast<double>(shaped->advance) * 2.0 / units;
}

}  // namespace

double size_class_scale(StyleFlags style) {
    // Indexed by size_class, so the order must stay in step with its values.
    static constexpr std::array<double, 6> kScales{3.0 / 5.0, 4.0 / 5.0, 1.0, 6.0 / 5.0, 3.0 / 2.0, 2.0};
    return kScales[size_class(style)];
}

double script_scale(StyleFlags style) { return (style & (kStyleSuperscript | kStyleSubscript)) != 0 ? 0.6 : 1.0; }

double measure_text_width(const FontFace& face, std::string_view text, std::uint16_t size, StyleFlags style) {
    double width = 0;
    if ((style & kStyleSmallCaps) == 0) {
        width = shaped_width(face, text, size);
    } else {
        for (const Segment& segment : small_caps_segments(text)) {
            // Each segment is shaped alone, so no kerning or ligature spans a change of case.
            width += shaped_width(face, segment.text, size) * (segment.lower ? kSmallCapsScale : 1.0);
        }
    }
    return width * size_class_scale(style) * script_scale(style);
}

std::vector<double> character_offsets(const FontFace& face, std::string_view text, std::uint16_t size,
                                      StyleFlags style) {
    const double scale = size_class_scale(style) * script_scale(style);
    std::vector<double> offsets;
    if ((style & kStyleSmallCaps) == 0) {
        offsets = cluster_advances(face, text, size);
        for (double& offset : offsets) offset *= scale;
        return offsets;
    }
    double origin = 0;
    for (const Segment& segment : small_caps_segments(text)) {
        const std::vector<double> advances = cluster_advances(face, segment.text, size);
        const double factor = segment.lower ? kSmallCapsScale : 1.0;
        for (const std::size_t start : segment.starts) {
            // A start beyond the advances takes the segment's end.
            const double advance = start < advances.size() ? advances[start] : advances.back();
            offsets.push_back((origin + advance * factor) * scale);
        }
        // The origin leaves out the style scale, which is applied as each offset is stored. A
        // lower-case segment 1000 wide after an origin of 500 moves it to 500 + 1000 * 0.8 = 1300.
        origin += advances.back() * factor;
    }
    // The end entry; empty text gives a single 0.
    offsets.push_back(origin * scale);
    return offsets;
}

double average_char_width(const FormatState& format) {
    static constexpr std::string_view kSample = "abcdefghijklmnopqrstuvwxyz ";
    std::optional<std::string> family;
    std::uint8_t flags = 0;
    std::uint16_t size = 600;
    if (format.font) {
        family = format.font->name;
        flags = format.font->flags;
        // At least 1, so that a zero size does not make the average width zero.
        size = std::max<std::uint16_t>(format.font->size, 1);
    }
    const ResolvedFace resolved = resolve_font_face(family, (flags & 0x80) != 0, (flags & 0x08) != 0);
    return measure_text_width(*resolved.face, kSample, size, 0) / static_cast<double>(kSample.size());
}

}  // namespace vt
