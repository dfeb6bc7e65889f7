#include "terminal/objects/osc52_error.hpp"

#include <fmt/format.h>

namespace vt {

static_assert([] {
    for (std::size_t i = 0; i < kOsc52ErrorTexts.size(); ++i) {
        if (static_cast<std::size_t>(kOsc52ErrorTexts[i].kind) != i) return false;
    }
    return true;
}());

static const Osc52ErrorText& entry_of(Osc52ErrorKind kind) { return kOsc52ErrorTexts[static_cast<std::size_t>(kind)]; }

std::string Osc52Error::message() const {
    const auto& entry = entry_of(kind);
    if (kind == Osc52ErrorKind::PayloadTooLarge) return fmt::format(fmt::runtime(entry.text), actual, limit);
    return std::string(entry.text);
}

std::string Osc52Error::debug() const {
    const auto& entry = entry_of(kind);
    if (kind == Osc52ErrorKind::PayloadTooLarge) {
        return fmt::format("{} {{ actual: {}, limit: {} }}", entry.name, actual, limit);
    }
    return std::string(entry.name);
}

std::string osc52_error_text(const Osc52Error& error) { return error.message(); }

}  // namespace vt
