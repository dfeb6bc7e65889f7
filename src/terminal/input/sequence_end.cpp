#include "terminal/input/sequence_end.hpp"

namespace vt {

static constexpr std::string_view kPasteEnd = "\x1b[201~";

void SequenceEnd::start(LongSequenceKind kind) {
    kind_ = kind;
    active_ = true;
    scanned_ = kind == LongSequenceKind::Paste ? 6 : 2;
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

std::optional<std::size_t> SequenceEnd::feed_paste(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kPasteEnd[marker_matched_]) {
            if (++marker_matched_ == kPasteEnd.size()) return i + 1;
        } else {
            // ESC stands only at the marker's start, so a mismatch can only
            // begin a new match there.
            marker_matched_ = bytes[i] == '\x1b' ? 1 : 0;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> SequenceEnd::feed_control_string(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (escape_open_) {
            escape_open_ = false;
            if (b == '\\') return i + 1;  // ST
            if (b == '\x1b') continue;    // a doubled ESC, stepped over as a pair
        }
        if (b == '\a') return i + 1;
        if (b == '\x1b') escape_open_ = true;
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
