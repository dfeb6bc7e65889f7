// The terminal input parser: bytes and the time they arrived in, input items
// out. It does no I/O and reads no clock of its own; a bad byte never fails
// it (it becomes a Notice or is dropped).
//
// It keeps the start of a sequence that has not arrived completely and walks
// the buffer from the start, deciding at each position by the first rule that
// applies: a bracketed paste (at least 6 bytes), a single key (fewer than 2
// bytes), a control string (OSC, APC, DCS), an X10 mouse report (at least 3
// bytes), a CSI or SS3 sequence, else a single key. An incomplete sequence
// waits for the next read; the search for its end resumes where it stopped.
//
// A control string waits for its end only while it can be a reply. ESC ],
// ESC _ and ESC P are also what Alt with "]", "_" or "P" sends, so the
// string is given up, its opening read as that Alt key and the bytes after
// it as keys, at once when the byte after the opening cannot begin a reply
// (ESC ] and ESC P need a digit, ESC P also ">", "+" or the "t" of a tmux
// passthrough, ESC _ needs "G"), and otherwise once its opening arrived
// kLoneEscapeDelay ago while no reply is due. An unfinished string leaves
// every opening after it unfinished too: those that arrived as long ago are
// given up with it, so that however many come, the keys behind them act
// kLoneEscapeDelay after they arrived. While the program awaits a reply,
// the caller passes that reply's deadline, and the string waits until then:
// a long reply may come in many reads far apart.
//
// A CSI or SS3 sequence (an X10 mouse report's start among them) waits for
// its final byte only for a while as well: ESC [ and ESC O are also what Alt
// with "[" or "O" sends. A read that finds nothing waiting kLoneEscapeDelay
// or more after the last input (and past the deadline of a reply that is
// due) gives it up: its opening is read as that Alt key (or, where the ESC
// ended its read, as the Escape key and that character) and the bytes after
// it as keys. A terminal sends a key in one write; a reply that is due may
// come slowly. So a sequence whose bytes came in reads kLoneEscapeDelay or
// more apart (it waited for a reply that was due, or no read found the
// pause) is taken only when it is a reply or a mouse report; a key or a
// sequence no recogniser accepts is given up in the same way instead, so
// that no typed character is lost.
//
// Keys a terminal sends behind an ESC (Alt with a character, rxvt's Alt with
// a function or cursor key, ESC ESC [ 1 4 ~ for Alt-F4) come in one write,
// so in one read; two keys a person types come in reads of their own. So an
// ESC whose read ended with it is the Escape key when the next read begins
// a key of its own (a character, a control byte, another ESC); only when
// that read goes on with "[", "O", "]", "_" or "P" may it be the rest of a
// sequence the ESC began, cut between two reads, and the two are read
// together; but a read of that one byte alone is a key typed after the
// Escape key, as a terminal never cuts its write twice in a row. A read
// that filled the read buffer did not end there: the next one carries it
// on. The rule looks at where reads end, not at the clock, so a reader kept
// busy between the two reads decides the same.
//
// Within one read, an ESC before a CSI or SS3 sequence that is a key makes
// it that key with Alt. Before any other sequence (a reply, a mouse report,
// a paste) and before anything else (a character, another ESC) the first
// ESC of ESC ESC is the Escape key: ESC ESC x is Esc and then Alt-x, ESC ESC
// ESC [ 1 4 ~ is Esc and then Alt-F4. ESC ESC that ended its read waits as a
// lone ESC does; with nothing of it after it, it is Esc with Alt.
//
// A bracketed paste waits for its end marker only while it keeps coming. A
// real paste streams without pauses, in reads of many bytes; a read of one
// key or mouse report alone (a character, a control byte, ESC, a key's CSI
// or SS3 sequence, each ESC before it or not) is what a person types. So a
// paste whose last read of anything else came kPasteSilence ago has lost its
// end: a read that finds nothing waiting then, or a read that comes then,
// ends the paste with what had come of it up to the typed reads behind it (a
// start of the marker at its end is dropped), and the typed reads are read
// as the keys they were. However fast a person types after a paste that
// lost its end, the keys act kPasteSilence after the paste stopped coming,
// and no key sequence goes into the document as text. A paste that keeps
// coming goes in whole, however long it takes; typed reads followed by more
// of the paste are part of it.
//
// A character's lead byte waits only for continuation bytes; a character
// still incomplete kLoneEscapeDelay after the last input is given up with a
// Notice.
//
// The pending buffer holds at most kPendingLimit bytes. A read that would
// push it past that drops the pending bytes with one Notice, and then input
// is discarded up to the end of that sequence (a paste's end marker, a control
// string's BEL or ST, a CSI or SS3 final byte), however many reads that takes,
// so that the rest of an overlong paste or string is not taken as keys. A
// second without input ends the discarding as well.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input/sequence_end.hpp"
#include "terminal/input/single_key.hpp"
#include "terminal/input/terminal_input.hpp"

namespace vt {

using InputClock = std::chrono::steady_clock;
using InputInstant = InputClock::time_point;

inline constexpr std::size_t kPendingLimit = 2'097'152;
// The most one read of the terminal gives.
inline constexpr std::size_t kTerminalReadSize = 8192;
inline constexpr std::chrono::milliseconds kLoneEscapeDelay{200};
inline constexpr std::chrono::seconds kDiscardRelease{1};
inline constexpr std::chrono::milliseconds kPasteSilence{750};

inline constexpr std::string_view kOverflowNotice = "Terminal frame exceeded 2 MiB; frame discarded";
inline constexpr std::string_view kPasteNotUtf8Notice = "Paste was not valid UTF-8";

// The deadline of the reply the program awaits from the terminal, if any.
using ReplyDue = std::optional<InputInstant>;

class InputParser {
  public:
    // `backspace`: how the byte BS reads (see BackspaceByte).
    explicit InputParser(BackspaceByte backspace = BackspaceByte::Either) : backspace_(backspace) {}

    // Adds the bytes of a read that arrived at `now` and gives the items they
    // complete, in input order. A slice longer than kTerminalReadSize is taken
    // as consecutive reads of that size.
    std::vector<TerminalInput> parse_terminal_bytes(std::string_view bytes, InputInstant now,
                                                    ReplyDue reply_due = std::nullopt);

    // Called after a read found nothing waiting: a lone pending ESC that
    // arrived kLoneEscapeDelay or more before `now` becomes the Escape key,
    // an incomplete character a Notice; a control string, a CSI or SS3
    // sequence and a paste are given up or ended as the rules above say.
    std::vector<TerminalInput> escape_timeout(InputInstant now, ReplyDue reply_due = std::nullopt);

    // The first instant at which escape_timeout has something to do (an
    // item to give, a string to give up, a discarding to end); none while
    // nothing pending waits on time.
    std::optional<InputInstant> next_deadline(ReplyDue reply_due = std::nullopt) const;

    // When the last bytes arrived; none before the first read with bytes.
    std::optional<InputInstant> last_input_at() const { return last_input_at_; }
    // The bytes of an incomplete sequence waiting for the rest.
    std::string_view pending_bytes() const { return pending_; }
    // Whether the rest of an overlong sequence is being dropped.
    bool discarding() const { return discarding_; }

  private:
    void parse_read(std::string_view bytes, InputInstant now, std::vector<TerminalInput>& items);
    // Gives the bytes it consumed from the start of pending_.
    std::size_t walk(std::vector<TerminalInput>& items);
    // Whether an incomplete control string stands at the start of pending_.
    bool string_pending() const;
    // Reads the pending control string, and every one after it whose opening
    // arrived as long ago, as keys once it may no longer wait.
    void give_up_strings(InputInstant now, ReplyDue reply_due, std::vector<TerminalInput>& items);
    // Whether an unfinished paste, or an unfinished CSI or SS3 sequence (an
    // ESC before it or not), stands at the start of pending_.
    bool paste_pending() const;
    bool sequence_pending() const;
    // Reads the opening of the pending sequence as keys (give_up_opening;
    // an ESC before it as the Escape key) and the rest as keys.
    void give_up_sequence(std::vector<TerminalInput>& items);
    // Ends the pending paste with what had come of it before the typed
    // reads behind it, and reads those as keys.
    void end_paste(std::vector<TerminalInput>& items);
    // When the pending paste last came: the last read that was not typed.
    InputInstant paste_came_at() const;
    // Reads the opening of the complete CSI or SS3 sequence at `position`
    // as keys (an ESC that ended its read as the Escape key, else the
    // opening as its Alt key); gives the bytes it took.
    std::size_t give_up_opening(std::size_t position, std::vector<TerminalInput>& items);
    // Handles the sequence at `position`; gives the bytes it took, or none
    // when it is incomplete.
    std::optional<std::size_t> step(std::size_t position, std::vector<TerminalInput>& items);
    std::optional<std::size_t> long_sequence(std::size_t position, LongSequenceKind kind, std::size_t prefix = 0);
    // An ESC followed by a CSI or SS3 sequence at `position`.
    std::optional<std::size_t> escape_before_sequence(std::size_t position, std::vector<TerminalInput>& items);

    // When the byte at `position` of pending_ arrived.
    InputInstant arrival_at(std::size_t position) const;
    // Whether the read that brought the byte at `position` ended with it and
    // a later read, not one carrying it on, brought the next byte.
    bool read_ended_after(std::size_t position) const;
    // Whether the byte at `position` (not the first) came in a read of its
    // own: one read of that byte alone.
    bool read_alone(std::size_t position) const;
    // Whether the `length` bytes from `position` came in reads
    // kLoneEscapeDelay or more apart.
    bool came_far_apart(std::size_t position, std::size_t length) const;
    // Removes `count` bytes from the front of pending_, or all of them.
    void consume(std::size_t count);
    void clear_pending();

    BackspaceByte backspace_;
    std::string pending_;
    std::optional<InputInstant> last_input_at_;
    // The end search of the incomplete long sequence at the start of pending_
    // (or, while discarding, of the sequence being dropped).
    SequenceEnd end_;
    bool discarding_ = false;
    // The reads that brought the bytes of pending_: each read's first offset
    // in it, its time, whether it carries on a read that filled the read
    // buffer, and whether it was one typed key that came while a paste
    // waited for its end; the first at offset 0 while pending_ is not empty.
    struct Arrival {
        std::size_t offset = 0;
        InputInstant at;
        bool carries_on = false;
        bool typed = false;
    };
    std::vector<Arrival> arrivals_;
    // Whether the last read filled the read buffer.
    bool last_read_full_ = false;
    // During a walk that gives up control strings: those whose opening
    // arrived at or before this instant are read as their Alt key.
    std::optional<InputInstant> strings_given_up_;
};

}  // namespace vt
