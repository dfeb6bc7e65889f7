/*
 * Finds an operation's word by scanning the name table; without a matching row it is empty.
 */
#include "export/font_service/font_service_request.hpp"

namespace vt {

std::string_view font_service_operation_name(FontServiceOperation operation) {
    for (const auto& row : kFontServiceOperationNames) {
        if (row.operation == operation) return row.name;
    }
    return {};
}

}  // namespace vt
