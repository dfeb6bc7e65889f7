// Finding where a long sequence ends when its bytes arrive in pieces: a
// bracketed paste (its end marker "\x1b[201~"), a control string (BEL or ST,
// a doubled ESC stepped over as a pair) or a CSI or SS3 sequence (its final
// byte, 0x40 to 0x7E). The search resumes where the last piece stopped, so a
// sequence read in many pieces is looked at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

// The markers around a bracketed paste.
inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

enum class LongSequenceKind : std::uint8_t { Paste, ControlString, ControlSequence };

class SequenceEnd {
  public:
    // Begins the search for a sequence of `kind`, behind its introducer
    // ("\x1b[200~" for a paste, two bytes for the others) and `prefix` bytes
    // before it (an ESC that stands for Alt before a CSI or SS3 sequence).
    void start(LongSequenceKind kind, std::size_t prefix = 0);
    void reset() { active_ = false; }

    bool active() const { return active_; }
    LongSequenceKind kind() const { return kind_; }
    std::size_t prefix() const { return prefix_; }
    // Bytes of the sequence, prefix and introducer included, looked at so far.
    std::size_t scanned() const { return scanned_; }

    // Looks at the next bytes of the sequence; gives how many of them belong
    // to it when its end is among them.
    std::optional<std::size_t> feed(std::string_view bytes);

  private:
    std::optional<std::size_t> feed_paste(std::string_view bytes);
    std::optional<std::size_t> feed_control_string(std::string_view bytes);
    std::optional<std::size_t> feed_control_sequence(std::string_view bytes);

    LongSequenceKind kind_ = LongSequenceKind::Paste;
    bool active_ = false;
    std::size_t prefix_ = 0;
    std::size_t scanned_ = 0;
    std::size_t marker_matched_ = 0;  // paste: bytes of the end marker seen
    bool escape_open_ = false;        // control string: an ESC waits for its partner
};

}  // namespace vt
