#include "document/wp5/wpu8/wpu8_error.hpp"

#include <fmt/format.h>

namespace vt {

std::string describe(const Wpu8Error& error) {
    using namespace wpu8_error;
    struct Text {
        std::string operator()(const RunTooLong& e) const {
            return fmt::format("UTF-8 run is {} bytes; maximum is {}", e.actual, e.maximum);
        }
        std::string operator()(const InvalidStructure&) const { return "invalid WPU8 structure"; }
        std::string operator()(const UnsupportedVersion& e) const {
            return fmt::format("unsupported WPU8 version {}", e.version);
        }
        std::string operator()(const UnsupportedKind& e) const {
            return fmt::format("unsupported WPU8 kind {}", e.kind);
        }
        std::string operator()(const UnsupportedFlags& e) const {
            return fmt::format("unsupported WPU8 flags 0x{:04x}", e.flags);
        }
        std::string operator()(const InvalidUtf8&) const { return "WPU8 payload is not valid UTF-8"; }
        std::string operator()(const ScalarCountMismatch&) const {
            return "WPU8 scalar count does not match its payload";
        }
        std::string operator()(const ChecksumMismatch&) const { return "WPU8 checksum mismatch"; }
    };
    return std::visit(Text{}, error);
}

}  // namespace vt
