/*
 * Formats the failure text from the worker's label and the error's message.
 */
#include "editor/workers/worker_start.hpp"

#include <fmt/format.h>

namespace vt {

std::string worker_start_failure(std::string_view worker, const IoError& error) {
    return fmt::format("Cannot start {}: {}", worker, error.message);
}

}  // namespace vt
