#include "document/wp5/stream/code_token.hpp"

#include <fmt/format.h>

namespace vt {

std::string CodeStreamError::message() const {
    switch (kind) {
        case CodeStreamErrorKind::ForbiddenStandaloneByte: return "forbidden standalone byte";
        case CodeStreamErrorKind::Truncated: return fmt::format("truncated ({}/{} bytes)", available, needed);
        case CodeStreamErrorKind::InvalidVariableLength: return fmt::format("invalid variable length {}", length);
        case CodeStreamErrorKind::ClosingGateMismatch: return "closing gate mismatch";
    }
    return {};
}

}  // namespace vt
