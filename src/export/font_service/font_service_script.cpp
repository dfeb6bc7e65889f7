/*
 * Gives the embedded script's bytes as a text view, with no copy made here.
 */
#include "export/font_service/font_service_script.hpp"

#include "embedded/font_service.hpp"

namespace vt {

std::string_view font_service_script() {
    const auto bytes = embedded::font_service_py();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace vt
