#include "export/process/engine_error.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"

namespace vt {

namespace {

const EngineErrorText& text_of(EngineErrorKind kind) {
    for (const EngineErrorText& text : kEngineErrorTexts) {
        if (text.kind == kind) return text;
    }
    return kEngineErrorTexts[0];
}

std::string folder_text(const std::filesystem::path& folder) { return display_safe(folder.native()); }

}  // namespace

std::string optional_status_text(std::optional<std::int32_t> status) {
    return status ? fmt::format("Some({})", *status) : std::string("None");
}

std::string EngineError::message() const {
    const std::string_view format = text_of(kind).format;
    switch (kind) {
        case EngineErrorKind::Io:
        case EngineErrorKind::EngineUnavailable: return fmt::format(fmt::runtime(format), io.text());
        case EngineErrorKind::EngineFailed:
            return fmt::format(fmt::runtime(format), optional_status_text(status), folder_text(work_directory)) + "\n" +
                   transcript;
        case EngineErrorKind::MissingOutput: return fmt::format(fmt::runtime(format), folder_text(work_directory));
    }
    return io.text();
}

std::string EngineError::debug() const {
    const std::string_view name = text_of(kind).name;
    const auto io_debug = [&] {
        return fmt::format("IoError {{ kind: {}, message: {} }}", io_error_kind_name(io.kind), debug_quote(io.text()));
    };
    switch (kind) {
        case EngineErrorKind::Io: return fmt::format("{}({})", name, io_debug());
        case EngineErrorKind::EngineUnavailable: return fmt::format("{} {{ source: {} }}", name, io_debug());
        case EngineErrorKind::EngineFailed:
            return fmt::format("{} {{ status: {}, transcript: {}, work_directory: {} }}", name,
                               optional_status_text(status), debug_quote(transcript),
                               debug_quote(work_directory.native()));
        case EngineErrorKind::MissingOutput:
            return fmt::format("{} {{ work_directory: {} }}", name, debug_quote(work_directory.native()));
    }
    return std::string(name);
}

}  // namespace vt
