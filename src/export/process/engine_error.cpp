/*
 * Turns an EngineError into text in two forms. message() fills the text of its kind from a table
 * of templates, while debug() writes the kind's name with the fields that kind uses. Both render
 * an exit status through optional_status_text, so the two forms show it alike.
 */
#include "export/process/engine_error.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"

namespace vt {

std::string optional_status_text(std::optional<std::int32_t> status) {
    return status ? fmt::format("Some({})", *status) : std::string("None");
}

std::string EngineError::message() const {
    // Every value is offered by name whatever the kind, and the kind's text takes those it
    // mentions; a status of 1 arrives as "Some(1)".
    std::string text = format_error_text(kEngineErrorTexts, kind, fmt::arg("source", io.message),
                                         fmt::arg("status", optional_status_text(status)),
                                         fmt::arg("work_directory", display_safe(work_directory.native())));
    if (kind == EngineErrorKind::EngineFailed) text += "\n" + transcript;
    return text;
}

std::string EngineError::debug() const {
    const std::string_view name = error_text(kEngineErrorNames, kind);
    const std::string io_debug =
        fmt::format("IoError {{ kind: {}, message: {} }}", io_error_kind_name(io.kind), debug_quote(io.message));
    switch (kind) {
        case EngineErrorKind::Io: return fmt::format("{}({})", name, io_debug);
        case EngineErrorKind::EngineUnavailable: return fmt::format("{} {{ source: {} }}", name, io_debug);
        case EngineErrorKind::EngineFailed:
            return fmt::format("{} {{ status: {}, transcript: {}, work_directory: {} }}", name,
                               optional_status_text(status), debug_quote(transcript),
                               debug_quote(work_directory.native()));
        case EngineErrorKind::MissingOutput:
            return fmt::format("{} {{ work_directory: {} }}", name, debug_quote(work_directory.native()));
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return std::string(name);
}

}  // namespace vt
