#include "terminal/input/sequence_end.hpp"

#include <cstring>

namespace vt {

void SequenceEnd::start(LongSequenceKind kind, std::size_t prefix) {
    kind_ = kind;
    active_ = true;
    prefix_ = prefix;
    scanned_ = prefix + (kind == LongSequenceKind::Paste ? 6 : 2);
    marker_matched_ = 0;
    escape_open_ = false;
}

std::optional<std::size_t> SequenceEnd::feed(std::string_view bytes) {
    std::optional<std::size_t> end;
    switch (kind_) {
        case LongSequenceKind::Paste: end = feed_paste(bytes); break;
        case LongSequenceKind::ControlString: end = feed_control_string(bytes); break;
        case LongSequenceKind::ControlSequence: end = feed_control_sequence(bytes); break;
    }
    scanned_ += end ? *end : bytes.size();
    return end;
}

// The position of the first `c` in bytes[from, to), if any.
static std::optional<std::size_t> find_byte(std::string_view bytes, char c, std::size_t from, std::size_t to) {
    const void* found = std::memchr(bytes.data() + from, c, to - from);
    if (found == nullptr) return std::nullopt;
    return static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

std::optional<std::size_t> SequenceEnd::feed_paste(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (marker_matched_ == 0) {
            // Pasted text is long and ESC-free as a rule: jump to the next ESC.
            auto escape = find_byte(bytes, '\x1b', i, bytes.size());
            if (!escape) return std::nullopt;
            marker_matched_ = 1;
            i = *escape + 1;
            continue;
        }
        if (bytes[i] == kPasteEnd[marker_matched_]) {
            if (++marker_matched_ == kPasteEnd.size()) return i + 1;
        } else {
            // ESC stands only at the marker's start, so a mismatch can only
            // begin a new match there.
            marker_matched_ = bytes[i] == '\x1b' ? 1 : 0;
        }
        ++i;
    }
    return std::nullopt;
}

std::optional<std::size_t> SequenceEnd::feed_control_string(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (escape_open_) {
            escape_open_ = false;
            if (bytes[i] == '\\') return i + 1;  // ST
            if (bytes[i] == '\x1b') {            // a doubled ESC, stepped over as a pair
                ++i;
                continue;
            }
        }
        // The first BEL ends the string unless an ESC comes before it.
        auto escape = find_byte(bytes, '\x1b', i, bytes.size());
        if (auto bell = find_byte(bytes, '\a', i, escape.value_or(bytes.size()))) return *bell + 1;
        if (!escape) return std::nullopt;
        escape_open_ = true;
        i = *escape + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> SequenceEnd::feed_control_sequence(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x40 && b <= 0x7E) return i + 1;
    }
    return std::nullopt;
}

}  // namespace vt
