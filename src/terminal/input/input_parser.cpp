#include "terminal/input/input_parser.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "terminal/input/mouse_report.hpp"
#include "terminal/input/sequence_items.hpp"

namespace vt {

static constexpr std::size_t kPasteMarkerSize = 6;
static constexpr std::size_t kX10ReportSize = 6;

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `next`, the byte after ESC and `introducer`, can begin one of the
// terminal's replies: an OSC number, a kitty graphics reply ("G"), a DCS
// reply's digit, ">" or "+", or a tmux passthrough ("tmux;").
static bool can_begin_reply(char introducer, char next) {
    switch (introducer) {
        case ']': return is_digit(next);
        case '_': return next == 'G';
        default: return is_digit(next) || next == '>' || next == '+' || next == 't';
    }
}

std::vector<TerminalInput> InputParser::parse_terminal_bytes(std::string_view bytes, InputInstant now,
                                                             ReplyDue reply_due) {
    if (discarding_ && last_input_at_ && now - *last_input_at_ >= kDiscardRelease) {
        discarding_ = false;
        end_.reset();
    }
    last_input_at_ = now;
    std::vector<TerminalInput> items;
    // A string that has waited long enough was over before these bytes came.
    give_up_string(now, reply_due, items);
    while (!bytes.empty()) {
        const std::size_t size = std::min(bytes.size(), kTerminalReadSize);
        parse_read(bytes.substr(0, size), now, items);
        bytes.remove_prefix(size);
    }
    return items;
}

std::vector<TerminalInput> InputParser::escape_timeout(InputInstant now, ReplyDue reply_due) {
    std::vector<TerminalInput> items;
    give_up_string(now, reply_due, items);
    if (!last_input_at_ || now - *last_input_at_ < kLoneEscapeDelay) return items;
    if (discarding_ && now - *last_input_at_ >= kDiscardRelease) {
        discarding_ = false;
        end_.reset();
    }
    if (paste_pending() && now - *last_input_at_ >= kPasteSilence) end_paste(items);
    // A reply that is due may come in pieces far apart.
    while (sequence_pending() && (!reply_due || now >= *reply_due)) give_up_sequence(now, items);
    if (pending_ == "\x1b") {
        pending_.clear();
        items.push_back(KeyEvent::key(KeyCode::Esc));
    } else if (!pending_.empty() && parse_single_key(pending_, backspace_).status == SingleKeyStatus::Incomplete) {
        // A character whose remaining bytes never came.
        pending_.clear();
        items.push_back(Notice{std::string(kInvalidKeyByteNotice)});
    }
    return items;
}

std::optional<InputInstant> InputParser::next_deadline(ReplyDue reply_due) const {
    std::optional<InputInstant> first;
    const auto at = [&](InputInstant instant) { first = first ? std::min(*first, instant) : instant; };
    if (string_pending()) {
        const InputInstant waited = string_since_ + kLoneEscapeDelay;
        at(reply_due ? std::max(waited, *reply_due) : waited);
    }
    if (last_input_at_) {
        if (discarding_) at(*last_input_at_ + kDiscardRelease);
        if (paste_pending()) at(*last_input_at_ + kPasteSilence);
        if (sequence_pending()) {
            const InputInstant waited = *last_input_at_ + kLoneEscapeDelay;
            at(reply_due ? std::max(waited, *reply_due) : waited);
        }
        if (!pending_.empty() && parse_single_key(pending_, backspace_).status == SingleKeyStatus::Incomplete) {
            at(*last_input_at_ + kLoneEscapeDelay);
        }
    }
    return first;
}

bool InputParser::string_pending() const {
    return pending_.size() >= 2 && pending_[0] == '\x1b' &&
           (pending_[1] == ']' || pending_[1] == '_' || pending_[1] == 'P');
}

void InputParser::give_up_string(InputInstant now, ReplyDue reply_due, std::vector<TerminalInput>& items) {
    if (!string_pending() || now - string_since_ < kLoneEscapeDelay) return;
    if (reply_due && now < *reply_due) return;
    // The opening is the Alt key it also is; what follows is read as keys.
    items.push_back(parse_single_key(pending_, backspace_).key);
    pending_.erase(0, 2);
    end_.reset();
    walk(items);
    if (string_pending()) string_since_ = now;
}

bool InputParser::paste_pending() const { return pending_.starts_with(kPasteStart); }

bool InputParser::sequence_pending() const {
    return pending_.size() >= 2 && pending_[0] == '\x1b' && (pending_[1] == '[' || pending_[1] == 'O') &&
           !paste_pending();
}

void InputParser::give_up_sequence(InputInstant now, std::vector<TerminalInput>& items) {
    items.push_back(parse_single_key(pending_, backspace_).key);
    pending_.erase(0, 2);
    end_.reset();
    walk(items);
    if (string_pending()) string_since_ = now;
}

void InputParser::end_paste(std::vector<TerminalInput>& items) {
    std::string_view text = std::string_view(pending_).substr(kPasteMarkerSize);
    // The start of an end marker that stopped short.
    for (std::size_t length = kPasteEnd.size() - 1; length > 0; --length) {
        if (text.ends_with(kPasteEnd.substr(0, length))) {
            text.remove_suffix(length);
            break;
        }
    }
    if (is_valid_utf8(text)) {
        items.push_back(Paste{std::string(text)});
    } else {
        items.push_back(Notice{std::string(kPasteNotUtf8Notice)});
    }
    pending_.clear();
    end_.reset();
}

void InputParser::parse_read(std::string_view bytes, InputInstant now, std::vector<TerminalInput>& items) {
    if (discarding_) {
        auto end = end_.feed(bytes);
        if (!end) return;
        discarding_ = false;
        end_.reset();
        bytes.remove_prefix(*end);
    } else if (pending_.size() + bytes.size() > kPendingLimit) {
        items.push_back(Notice{std::string(kOverflowNotice)});
        pending_.clear();
        // What stands at the start of so full a buffer is always a long
        // sequence whose end search has looked at all of it.
        if (!end_.active()) return;
        auto end = end_.feed(bytes);
        if (!end) {
            discarding_ = true;
            return;
        }
        end_.reset();
        bytes.remove_prefix(*end);
    }
    const bool string_before = string_pending();
    pending_.append(bytes);
    const std::size_t consumed = walk(items);
    if (string_pending() && (!string_before || consumed > 0)) string_since_ = now;
}

std::size_t InputParser::walk(std::vector<TerminalInput>& items) {
    std::size_t position = 0;
    while (position < pending_.size()) {
        auto taken = step(position, items);
        if (!taken) break;
        position += *taken;
    }
    // An incomplete long sequence now stands at the start of the buffer, and
    // its end search (end_) goes on from there with the next read.
    pending_.erase(0, position);
    return position;
}

std::optional<std::size_t> InputParser::long_sequence(std::size_t position, LongSequenceKind kind) {
    if (position != 0 || !end_.active() || end_.kind() != kind) end_.start(kind);
    const std::size_t looked = end_.scanned();
    auto end = end_.feed(std::string_view(pending_).substr(position + looked));
    if (!end) return std::nullopt;
    end_.reset();
    return looked + *end;
}

std::optional<std::size_t> InputParser::step(std::size_t position, std::vector<TerminalInput>& items) {
    const std::string_view rest = std::string_view(pending_).substr(position);
    const std::size_t count = rest.size();

    if (count >= kPasteMarkerSize && rest.starts_with(kPasteStart)) {
        auto length = long_sequence(position, LongSequenceKind::Paste);
        if (!length) return std::nullopt;
        const std::string_view text = rest.substr(kPasteMarkerSize, *length - 2 * kPasteMarkerSize);
        if (is_valid_utf8(text)) {
            items.push_back(Paste{std::string(text)});
        } else {
            items.push_back(Notice{std::string(kPasteNotUtf8Notice)});
        }
        return length;
    }

    // Fewer than 2 bytes are always a single key; an opening whose next byte
    // cannot begin a reply is the Alt key it also is.
    const bool control_string = rest.starts_with("\x1b]") || rest.starts_with("\x1b_") || rest.starts_with("\x1bP");
    if (count >= 2 && control_string) {
        if (count == 2 || can_begin_reply(rest[1], rest[2])) {
            auto length = long_sequence(position, LongSequenceKind::ControlString);
            if (!length) return std::nullopt;
            if (auto item = control_string_item(rest.substr(0, *length))) items.push_back(std::move(*item));
            return length;
        }
        end_.reset();
    }

    if (count >= 3 && rest.starts_with("\x1b[M")) {
        if (count < kX10ReportSize) {
            end_.reset();
            return std::nullopt;
        }
        if (auto mouse = parse_mouse_report(rest.substr(0, kX10ReportSize))) items.push_back(*mouse);
        return kX10ReportSize;
    }

    if (count >= 2 && (rest.starts_with("\x1b[") || rest.starts_with("\x1bO"))) {
        auto length = long_sequence(position, LongSequenceKind::ControlSequence);
        if (!length) return std::nullopt;
        if (auto item = control_sequence_item(rest.substr(0, *length))) items.push_back(std::move(*item));
        return length;
    }

    const SingleKeyStep key = parse_single_key(rest, backspace_);
    switch (key.status) {
        case SingleKeyStatus::Incomplete: end_.reset(); return std::nullopt;
        case SingleKeyStatus::Key: items.push_back(key.key); break;
        case SingleKeyStatus::InvalidByte: items.push_back(Notice{std::string(kInvalidKeyByteNotice)}); break;
    }
    return key.length;
}

}  // namespace vt
