// Why a spelling step failed: starting Aspell, one exchange with it, its
// replies, the spelling worker and word replacement. Every text is shown as
// it is in the spell-check dialog or the status line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error_text.hpp"
#include "base/io_error.hpp"

namespace vt {

enum class SpellErrorKind : std::uint8_t {
    InvalidLanguage,
    CannotStart,         // the program could not be started
    PipeSetup,           // a pipe could not be made non-blocking
    UnexpectedGreeting,  // the first line lacks "Aspell"
    Cancelled,
    TimedOut,
    InputFailed,    // a write error
    InputClosed,    // a write that took nothing
    AspellMessage,  // Aspell wrote to its standard error
    OutputFailed,   // a read error
    ExitedEarly,    // end of Aspell's output
    SizeLimit,
    InvalidUtf8,
    UnexpectedResponse,
    MalformedSuggestions,
    CountMismatch,
    InvalidWord,
    BatchTooLarge,
    AdditionRefused,
    PreviousRequestRunning,
    WorkerStartFailed,
    WorkerUnavailable,
    InvalidReplacement,
    TextChanged,
};

// {source} is the system's error text; {aspell_output} what Aspell wrote
// to its standard error, its first 400 characters with controls made
// visible.
inline constexpr std::array<ErrorText<SpellErrorKind>, 24> kSpellErrorTexts{{
    {SpellErrorKind::InvalidLanguage, "Invalid Aspell language; use a dictionary name such as en_US"},
    {SpellErrorKind::CannotStart, "Cannot start Aspell: {source}. Install aspell and a language dictionary."},
    {SpellErrorKind::PipeSetup, "{source}"},
    {SpellErrorKind::UnexpectedGreeting, "Unexpected Aspell greeting"},
    {SpellErrorKind::Cancelled, "Spell check cancelled"},
    {SpellErrorKind::TimedOut, "Aspell response timed out"},
    {SpellErrorKind::InputFailed, "Aspell input: {source}"},
    {SpellErrorKind::InputClosed, "Aspell input closed"},
    {SpellErrorKind::AspellMessage, "Aspell: {aspell_output}"},
    {SpellErrorKind::OutputFailed, "Aspell output: {source}"},
    {SpellErrorKind::ExitedEarly, "Aspell exited before completing the check; verify its dictionary configuration"},
    {SpellErrorKind::SizeLimit, "Aspell response exceeded its size limit"},
    {SpellErrorKind::InvalidUtf8, "Aspell returned invalid UTF-8"},
    {SpellErrorKind::UnexpectedResponse, "Unexpected Aspell response"},
    {SpellErrorKind::MalformedSuggestions, "Malformed Aspell suggestions"},
    {SpellErrorKind::CountMismatch, "Aspell response count mismatch"},
    {SpellErrorKind::InvalidWord, "Invalid word for Aspell"},
    {SpellErrorKind::BatchTooLarge, "Spelling batch too large"},
    {SpellErrorKind::AdditionRefused, "Aspell did not accept the dictionary addition"},
    {SpellErrorKind::PreviousRequestRunning, "Previous spelling request is still running"},
    {SpellErrorKind::WorkerStartFailed, "Cannot start Aspell worker: {source}"},
    {SpellErrorKind::WorkerUnavailable, "Aspell worker is unavailable; close and reopen Spell Check"},
    {SpellErrorKind::InvalidReplacement, "Replacement must be 1–512 UTF-8 bytes without control characters"},
    {SpellErrorKind::TextChanged, "Text changed; restart spell checking"},
}};
static_assert(error_texts_in_order(kSpellErrorTexts));

// How many characters of Aspell's standard error a message shows.
inline constexpr std::size_t kAspellMessageChars = 400;

struct SpellError {
    SpellErrorKind kind = SpellErrorKind::Cancelled;
    IoError source{};             // CannotStart, PipeSetup, InputFailed, OutputFailed, WorkerStartFailed
    std::string aspell_output{};  // AspellMessage: the bytes as read

    static SpellError of(SpellErrorKind kind) { return {.kind = kind}; }
    static SpellError system(SpellErrorKind kind, IoError source) {
        return {.kind = kind, .source = std::move(source)};
    }
    static SpellError from_aspell(std::string output) {
        return {.kind = SpellErrorKind::AspellMessage, .aspell_output = std::move(output)};
    }

    std::string message() const;

    friend bool operator==(const SpellError&, const SpellError&) = default;
};

// The first `limit` characters of the text (invalid UTF-8 replaced by
// U+FFFD) with control characters made visible: C0 controls as their
// Control Pictures, DEL and C1 controls as U+FFFD.
std::string sanitize_control_chars(std::string_view text, std::size_t limit);

}  // namespace vt
