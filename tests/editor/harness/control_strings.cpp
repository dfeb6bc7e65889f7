#include "editor/harness/control_strings.hpp"

namespace vt::test {

std::size_t dcs_end(std::string_view bytes, std::size_t start) {
    std::size_t at = start + 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] == '\x1b' && bytes[at + 1] == '\x1b') {
            at += 2;
        } else if (bytes[at] == '\x1b' && bytes[at + 1] == '\\') {
            return at + 2;
        } else {
            ++at;
        }
    }
    return bytes.size();
}

}  // namespace vt::test
