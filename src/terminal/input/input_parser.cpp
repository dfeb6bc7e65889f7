#include "terminal/input/input_parser.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "terminal/input/mouse_report.hpp"
#include "terminal/input/sequence_items.hpp"

namespace vt {

static constexpr std::size_t kPasteMarkerSize = 6;
static constexpr std::size_t kX10ReportSize = 6;
static constexpr std::string_view kX10Start = "\x1b[M";

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `next`, the byte after an ESC, may carry on a sequence the ESC
// began: a CSI or SS3 sequence, or a control string.
static bool continues_escape(char next) {
    return next == '[' || next == 'O' || next == ']' || next == '_' || next == 'P';
}

static bool is_final_byte(char c) { return c >= 0x40 && c <= 0x7E; }

// Whether a read is one key or mouse report as a person makes them: a lone
// ESC or ESC ESC, a character or control byte (ESC before it or not), or a
// CSI or SS3 sequence (ESC before it or not) that is a key or a mouse report.
// A paste's end marker is none of these.
static bool one_typed_key(std::string_view bytes, BackspaceByte backspace) {
    if (bytes == "\x1b" || bytes == "\x1b\x1b") return true;
    std::string_view sequence = bytes;
    if (sequence.starts_with("\x1b\x1b")) sequence.remove_prefix(1);
    if (sequence.size() >= 3 && (sequence.starts_with("\x1b[") || sequence.starts_with("\x1bO"))) {
        if (sequence.starts_with(kX10Start)) {
            return sequence.size() == kX10ReportSize && parse_mouse_report(sequence).has_value();
        }
        std::size_t final_at = 2;
        while (final_at < sequence.size() && !is_final_byte(sequence[final_at])) ++final_at;
        if (final_at + 1 != sequence.size()) return false;
        const auto item = control_sequence_item(sequence);
        return item && (std::holds_alternative<KeyEvent>(*item) || std::holds_alternative<MouseEvent>(*item));
    }
    const SingleKeyStep key = parse_single_key(bytes, backspace);
    return key.status == SingleKeyStatus::Key && key.length == bytes.size();
}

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
    std::vector<TerminalInput> items;
    // A paste that stopped coming that long ago lost its end before these
    // bytes came.
    if (paste_pending() && now - paste_came_at() >= kPasteSilence) end_paste(items);
    last_input_at_ = now;
    // A string that has waited long enough was over before these bytes came.
    give_up_strings(now, reply_due, items);
    while (!bytes.empty()) {
        const std::size_t size = std::min(bytes.size(), kTerminalReadSize);
        parse_read(bytes.substr(0, size), now, items);
        bytes.remove_prefix(size);
    }
    return items;
}

std::vector<TerminalInput> InputParser::escape_timeout(InputInstant now, ReplyDue reply_due) {
    std::vector<TerminalInput> items;
    // Keys typed behind a paste that lost its end do not hold it up.
    if (paste_pending() && now - paste_came_at() >= kPasteSilence) end_paste(items);
    give_up_strings(now, reply_due, items);
    if (!last_input_at_ || now - *last_input_at_ < kLoneEscapeDelay) return items;
    if (discarding_ && now - *last_input_at_ >= kDiscardRelease) {
        discarding_ = false;
        end_.reset();
    }
    // A reply that is due may come in pieces far apart.
    while (sequence_pending() && (!reply_due || now >= *reply_due)) {
        give_up_sequence(items);
        give_up_strings(now, reply_due, items);
    }
    if (pending_ == "\x1b" || pending_ == "\x1b\x1b") {
        // Esc, or Esc with Alt: nothing came behind it.
        items.push_back(KeyEvent::key(KeyCode::Esc, pending_.size() == 2 ? kAlt : KeyModifiers{0}));
        clear_pending();
    } else if (!pending_.empty() && parse_single_key(pending_, backspace_).status == SingleKeyStatus::Incomplete) {
        // A character whose remaining bytes never came.
        clear_pending();
        items.push_back(Notice{std::string(kInvalidKeyByteNotice)});
    }
    return items;
}

std::optional<InputInstant> InputParser::next_deadline(ReplyDue reply_due) const {
    std::optional<InputInstant> first;
    const auto at = [&](InputInstant instant) { first = first ? std::min(*first, instant) : instant; };
    if (string_pending()) {
        const InputInstant waited = arrival_at(0) + kLoneEscapeDelay;
        at(reply_due ? std::max(waited, *reply_due) : waited);
    }
    if (last_input_at_) {
        if (discarding_) at(*last_input_at_ + kDiscardRelease);
        if (paste_pending()) at(paste_came_at() + kPasteSilence);
        if (sequence_pending()) {
            const InputInstant waited = *last_input_at_ + kLoneEscapeDelay;
            at(reply_due ? std::max(waited, *reply_due) : waited);
        }
        if (pending_ == "\x1b\x1b" ||
            (!pending_.empty() && parse_single_key(pending_, backspace_).status == SingleKeyStatus::Incomplete)) {
            at(*last_input_at_ + kLoneEscapeDelay);
        }
    }
    return first;
}

bool InputParser::string_pending() const {
    return pending_.size() >= 2 && pending_[0] == '\x1b' &&
           (pending_[1] == ']' || pending_[1] == '_' || pending_[1] == 'P');
}

void InputParser::give_up_strings(InputInstant now, ReplyDue reply_due, std::vector<TerminalInput>& items) {
    if (!string_pending() || (reply_due && now < *reply_due)) return;
    const InputInstant arrived_by = now - kLoneEscapeDelay;
    if (arrival_at(0) > arrived_by) return;
    // The walk reads each opening that arrived by then as the Alt key it
    // also is, and what follows as keys, up to a string that came later.
    end_.reset();
    strings_given_up_ = arrived_by;
    walk(items);
    strings_given_up_.reset();
}

bool InputParser::paste_pending() const { return pending_.starts_with(kPasteStart); }

bool InputParser::sequence_pending() const {
    const std::size_t at = pending_.starts_with("\x1b\x1b") ? 1 : 0;
    return pending_.size() >= at + 2 && pending_[at] == '\x1b' &&
           (pending_[at + 1] == '[' || pending_[at + 1] == 'O') && !paste_pending();
}

void InputParser::give_up_sequence(std::vector<TerminalInput>& items) {
    // An ESC before a sequence that is no key is the Escape key.
    if (pending_.starts_with("\x1b\x1b")) {
        items.push_back(KeyEvent::key(KeyCode::Esc));
        consume(1);
    }
    consume(give_up_opening(0, items));
    walk(items);
}

InputInstant InputParser::paste_came_at() const {
    auto last = std::find_if(arrivals_.rbegin(), arrivals_.rend(), [](const Arrival& arrival) { return !arrival.typed; });
    return last == arrivals_.rend() ? arrivals_.front().at : last->at;
}

void InputParser::end_paste(std::vector<TerminalInput>& items) {
    // The paste ends where the typed reads behind its last other read begin.
    auto last = std::find_if(arrivals_.rbegin(), arrivals_.rend(), [](const Arrival& arrival) { return !arrival.typed; });
    const std::size_t end =
        last == arrivals_.rend() || last == arrivals_.rbegin() ? pending_.size() : std::prev(last)->offset;
    std::string_view text = std::string_view(pending_).substr(0, std::max(end, kPasteMarkerSize)).substr(kPasteMarkerSize);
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
    end_.reset();
    consume(end);
    walk(items);
}

std::size_t InputParser::give_up_opening(std::size_t position, std::vector<TerminalInput>& items) {
    end_.reset();
    if (read_ended_after(position)) {
        items.push_back(KeyEvent::key(KeyCode::Esc));
        return 1;
    }
    const SingleKeyStep opening = parse_single_key(std::string_view(pending_).substr(position), backspace_);
    items.push_back(opening.key);
    return opening.length;
}

InputInstant InputParser::arrival_at(std::size_t position) const {
    auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), position,
                                  [](std::size_t p, const Arrival& arrival) { return p < arrival.offset; });
    return after == arrivals_.begin() ? InputInstant{} : std::prev(after)->at;
}

bool InputParser::read_ended_after(std::size_t position) const {
    const std::size_t next = position + 1;
    auto read = std::lower_bound(arrivals_.begin(), arrivals_.end(), next,
                                 [](const Arrival& arrival, std::size_t p) { return arrival.offset < p; });
    return read != arrivals_.end() && read->offset == next && !read->carries_on;
}

bool InputParser::read_alone(std::size_t position) const {
    auto read = std::lower_bound(arrivals_.begin(), arrivals_.end(), position,
                                 [](const Arrival& arrival, std::size_t p) { return arrival.offset < p; });
    if (position == 0 || read == arrivals_.end() || read->offset != position) return false;
    const auto next = std::next(read);
    if (next != arrivals_.end()) return next->offset == position + 1;
    return position + 1 == pending_.size() && !last_read_full_;
}

bool InputParser::came_far_apart(std::size_t position, std::size_t length) const {
    for (std::size_t i = 1; i < arrivals_.size(); ++i) {
        const std::size_t offset = arrivals_[i].offset;
        if (offset <= position) continue;
        if (offset >= position + length) break;
        if (arrivals_[i].at - arrivals_[i - 1].at >= kLoneEscapeDelay) return true;
    }
    return false;
}

void InputParser::consume(std::size_t count) {
    if (count == 0) return;
    if (count >= pending_.size()) {
        clear_pending();
        return;
    }
    pending_.erase(0, count);
    // The read that the new first byte came with now starts at 0.
    auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), count,
                                  [](std::size_t p, const Arrival& arrival) { return p < arrival.offset; });
    arrivals_.erase(arrivals_.begin(), std::prev(after));
    arrivals_.front().offset = 0;
    for (auto it = std::next(arrivals_.begin()); it != arrivals_.end(); ++it) it->offset -= count;
}

void InputParser::clear_pending() {
    pending_.clear();
    arrivals_.clear();
}

void InputParser::parse_read(std::string_view bytes, InputInstant now, std::vector<TerminalInput>& items) {
    const bool carries_on = last_read_full_;
    last_read_full_ = bytes.size() == kTerminalReadSize;
    if (discarding_) {
        auto end = end_.feed(bytes);
        if (!end) return;
        discarding_ = false;
        end_.reset();
        bytes.remove_prefix(*end);
    } else if (pending_.size() + bytes.size() > kPendingLimit) {
        items.push_back(Notice{std::string(kOverflowNotice)});
        clear_pending();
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
    if (bytes.empty()) return;
    const bool typed = paste_pending() && !carries_on && one_typed_key(bytes, backspace_);
    arrivals_.push_back({pending_.size(), now, carries_on, typed});
    pending_.append(bytes);
    walk(items);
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
    consume(position);
    return position;
}

std::optional<std::size_t> InputParser::long_sequence(std::size_t position, LongSequenceKind kind, std::size_t prefix) {
    if (position != 0 || !end_.active() || end_.kind() != kind || end_.prefix() != prefix) end_.start(kind, prefix);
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

    if (count >= 2 && rest[0] == '\x1b') {
        // An ESC that ended its read, before a key the next read began or a
        // byte that came alone: the Escape key typed before that key.
        if (read_ended_after(position) && (!continues_escape(rest[1]) || read_alone(position + 1))) {
            end_.reset();
            items.push_back(KeyEvent::key(KeyCode::Esc));
            return 1;
        }
        if (rest[1] == '\x1b') {
            // ESC ESC waits, as a lone ESC does, for what may follow.
            if (count == 2) {
                end_.reset();
                return std::nullopt;
            }
            // ESC ESC that ended its read: Esc with Alt.
            if (read_ended_after(position + 1) && (!continues_escape(rest[2]) || read_alone(position + 2))) {
                end_.reset();
                items.push_back(KeyEvent::key(KeyCode::Esc, kAlt));
                return 2;
            }
            if (rest[2] == '[' || rest[2] == 'O') return escape_before_sequence(position, items);
            // Before anything else (a control string, another ESC, a
            // character) the first ESC is the Escape key, and what follows
            // is read from the next byte on.
            end_.reset();
            items.push_back(KeyEvent::key(KeyCode::Esc));
            return 1;
        }
    }

    // Fewer than 2 bytes are always a single key; an opening whose next byte
    // cannot begin a reply, or that is given up, is the Alt key it also is.
    const bool control_string = rest.starts_with("\x1b]") || rest.starts_with("\x1b_") || rest.starts_with("\x1bP");
    if (count >= 2 && control_string) {
        const bool given_up = strings_given_up_ && arrival_at(position) <= *strings_given_up_;
        if (!given_up && (count == 2 || can_begin_reply(rest[1], rest[2]))) {
            auto length = long_sequence(position, LongSequenceKind::ControlString);
            if (!length) return std::nullopt;
            if (auto item = control_string_item(rest.substr(0, *length))) items.push_back(std::move(*item));
            return length;
        }
        end_.reset();
    }

    if (count >= 3 && rest.starts_with(kX10Start)) {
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
        auto item = control_sequence_item(rest.substr(0, *length));
        // Typed, not sent: a key comes in one write.
        const bool typed = !item || std::holds_alternative<KeyEvent>(*item);
        if (typed && came_far_apart(position, *length)) return give_up_opening(position, items);
        if (item) items.push_back(std::move(*item));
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

std::optional<std::size_t> InputParser::escape_before_sequence(std::size_t position,
                                                               std::vector<TerminalInput>& items) {
    const std::string_view rest = std::string_view(pending_).substr(position);
    const std::string_view after_escape = rest.substr(1);
    // An X10 report is six bytes whatever they are; the rest are framed by
    // their final byte.
    if (!after_escape.starts_with(kX10Start)) {
        auto length = long_sequence(position, LongSequenceKind::ControlSequence, 1);
        if (!length) return std::nullopt;
        const std::string_view sequence = rest.substr(1, *length - 1);
        if (sequence != kPasteStart && !came_far_apart(position, *length)) {
            if (auto item = control_sequence_item(sequence)) {
                if (auto* key = std::get_if<KeyEvent>(&*item)) {
                    key->modifiers |= kAlt;
                    items.push_back(*key);
                    return length;
                }
            }
        }
    }
    // Before anything but a key, the ESC is the Escape key, and the sequence
    // is read from the next byte on.
    end_.reset();
    items.push_back(KeyEvent::key(KeyCode::Esc));
    return 1;
}

}  // namespace vt
