// One request to the font service: what the editor's font browser asks for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

enum class FontServiceOperation : std::uint8_t { Search = 0, Refresh = 1, Install = 2 };

struct FontServiceOperationName {
    FontServiceOperation operation;
    std::string_view name;  // the operation as the script reads it
};

inline constexpr std::array<FontServiceOperationName, 3> kFontServiceOperationNames{{
    {FontServiceOperation::Search, "search"},
    {FontServiceOperation::Refresh, "refresh"},
    {FontServiceOperation::Install, "install"},
}};

// The operation's word on the script's command line.
std::string_view font_service_operation_name(FontServiceOperation operation);

struct FontServiceRequest {
    // Search the cached catalogue, search a freshly fetched one, or install a
    // family.
    FontServiceOperation operation = FontServiceOperation::Search;
    // The query (search, refresh) or the exact family name (install).
    std::string argument;
    // The first catalogue match wanted; passed for install too, where the
    // script ignores it.
    std::uint32_t offset = 0;
};

}  // namespace vt
