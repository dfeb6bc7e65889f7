/*
 * Cuts captured output to a readable tail. Decoding comes before cutting, so the limit counts
 * bytes of the repaired text.
 */
#include "export/process/log_tail.hpp"

#include "base/utf8.hpp"

namespace vt {

std::string log_tail(std::string_view text) {
    if (text.size() <= kLogTailBytes) return std::string(text);
    // For 5,000 bytes the cut starts at 1,000 and moves past UTF-8 continuation bytes (10xxxxxx),
    // so no character is split.
    std::size_t cut = text.size() - kLogTailBytes;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    return "\u2026" + std::string(text.substr(cut));
}

std::string transcript_of(std::string_view stdout_bytes, std::string_view stderr_bytes) {
    return log_tail(utf8_lossy(stdout_bytes) + utf8_lossy(stderr_bytes));
}

}  // namespace vt
