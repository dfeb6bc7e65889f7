// Why typesetting a PDF failed, with the texts the user sees.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_text.hpp"
#include "base/io_error.hpp"

namespace vt {

enum class EngineErrorKind : std::uint8_t {
    Io,                 // a file or folder operation failed, or the run was cancelled before it started
    EngineUnavailable,  // lualatex did not run to its end: not started, cancelled, over its limit, a failed wait
    EngineFailed,       // lualatex ended with a failure status
    MissingOutput,      // lualatex succeeded but left no document.pdf
};

// {source} is the I/O error's text, {status} the exit code in its debug form
// ("Some(1)", or "None" for a signal), {work_directory} the folder left on
// disk. EngineFailed's text is followed by a line feed and the transcript.
inline constexpr std::array<ErrorText<EngineErrorKind>, 4> kEngineErrorTexts{{
    {EngineErrorKind::Io, "{source}"},
    {EngineErrorKind::EngineUnavailable, "cannot run lualatex: {source}"},
    {EngineErrorKind::EngineFailed, "lualatex failed with status {status}; temporary files are in {work_directory}"},
    {EngineErrorKind::MissingOutput, "lualatex produced no PDF; temporary files are in {work_directory}"},
}};
static_assert(error_texts_in_order(kEngineErrorTexts));

// The kinds' names in the debug form.
inline constexpr std::array<ErrorText<EngineErrorKind>, 4> kEngineErrorNames{{
    {EngineErrorKind::Io, "Io"},
    {EngineErrorKind::EngineUnavailable, "EngineUnavailable"},
    {EngineErrorKind::EngineFailed, "EngineFailed"},
    {EngineErrorKind::MissingOutput, "MissingOutput"},
}};
static_assert(error_texts_in_order(kEngineErrorNames));

struct EngineError {
    EngineErrorKind kind = EngineErrorKind::Io;
    IoError io{};                            // Io: the error; EngineUnavailable: its source
    std::optional<std::int32_t> status{};    // EngineFailed: the exit code, none when a signal ended lualatex
    std::string transcript{};                // EngineFailed: the end of lualatex's output
    std::filesystem::path work_directory{};  // EngineFailed, MissingOutput: the folder left on disk

    static EngineError from_io(IoError error) { return {.kind = EngineErrorKind::Io, .io = std::move(error)}; }
    static EngineError unavailable(IoError source) {
        return {.kind = EngineErrorKind::EngineUnavailable, .io = std::move(source)};
    }
    static EngineError failed(std::optional<std::int32_t> status, std::string transcript,
                              std::filesystem::path work_directory) {
        return {.kind = EngineErrorKind::EngineFailed,
                .status = status,
                .transcript = std::move(transcript),
                .work_directory = std::move(work_directory)};
    }
    static EngineError missing_output(std::filesystem::path work_directory) {
        return {.kind = EngineErrorKind::MissingOutput, .work_directory = std::move(work_directory)};
    }

    // The display text; for EngineFailed the first line, a line feed and the
    // transcript.
    std::string message() const;
    // The debug form: the kind's name and its fields.
    std::string debug() const;

    friend bool operator==(const EngineError&, const EngineError&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string fmt_engine_error(const EngineError& error) { return error.message(); }

// An optional exit code in its debug form: "Some(1)", or "None".
std::string optional_status_text(std::optional<std::int32_t> status);

}  // namespace vt
