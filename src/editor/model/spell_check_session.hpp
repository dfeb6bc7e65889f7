// The spell-check dialog's whole state: the payload of the SpellCheck mode.
// The dialog moves through its stages: choosing what to check, waiting for
// the spelling thread, choosing a correction, typing one, typing the
// dictionary name, waiting for a word to be added, and stopped by an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/line_editor.hpp"
#include "export/spelling/apply_replacement.hpp"

namespace vt {

enum class SpellStage : std::uint8_t {
    Range = 0,     // choosing what to check
    Checking = 1,  // a batch is with the spelling thread
    Choosing = 2,  // choosing a correction for the current word
    Editing = 3,   // typing a correction
    Language = 4,  // typing the dictionary name
    Adding = 5,    // the current word is being added to the personal dictionary
    Stopped = 6,   // stopped by an error
};

struct SpellCheckSession {
    std::optional<std::size_t> saved_block;  // the block anchor when the dialog opened
    SpellStage stage = SpellStage::Range;
    std::optional<CheckWord> current;  // the misspelling being corrected
    std::set<std::string> accepted;    // skipped for good or added: never sent again
    std::string message;
    std::string language;                  // the dictionary name shown
    std::vector<CheckWord> batch;          // the words of the request in flight
    std::vector<std::string> suggestions;  // for `current`, in Aspell's order
    std::size_t origin = 0;                // the cursor when the dialog opened
    std::size_t range_start = 0;           // the elements still to check
    std::size_t range_end = 0;
    std::size_t word_count = 0;  // words Aspell has answered for
    std::size_t choice = 0;      // the highlighted suggestion
    LineEditor field;            // the text typed in the Editing and Language stages

    friend bool operator==(const SpellCheckSession&, const SpellCheckSession&) = default;
};

inline constexpr std::string_view kSpellStartMessage = "Local Aspell; equations and native codes are excluded";

}  // namespace vt
