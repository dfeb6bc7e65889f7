// Aspell running in its pipe mode ("aspell -a") as one long-lived child,
// and the exchanges with it: a request written to its standard input while
// its standard output is read, both through non-blocking pipes, under a
// time limit, size limits and the cancel flag.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_fd.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/spelling/spell_error.hpp"
#include "export/spelling/spell_settings.hpp"

namespace vt {

// How often an exchange looks at the flag, the clock and the pipes at least.
inline constexpr std::chrono::milliseconds kAspellPollInterval{2};
inline constexpr std::size_t kAspellReadChunk = 8192;
// Read from standard output in one exchange, and held without a line feed.
inline constexpr std::size_t kAspellExchangeBytes = 1024 * 1024;
inline constexpr std::size_t kAspellPendingBytes = 64 * 1024;
inline constexpr std::size_t kMaxAspellLanguageBytes = 80;

// The running child. Dropping it kills the child, waits for it and then
// closes the pipes; a moved-from value holds nothing.
struct AspellProcess {
    AspellProcess() = default;
    AspellProcess(AspellProcess&& other) noexcept;
    AspellProcess& operator=(AspellProcess&& other) noexcept;
    ~AspellProcess();

    pid_t child = -1;
    UniqueFd input;            // Aspell's standard input, non-blocking
    UniqueFd output;           // Aspell's standard output, non-blocking
    UniqueFd errors;           // Aspell's standard error, non-blocking
    bool errors_open = false;  // no end of file seen on `errors` yet
    // Bytes read from `output` after the last line an exchange took; the
    // next exchange starts with them.
    std::string pending;
    CancelFlag cancel;
    // How long one exchange may take, from the settings it started with.
    std::chrono::milliseconds exchange_limit = kAspellExchangeLimit;

  private:
    void end();
};

// The language is checked first: 1 to 80 bytes of ASCII letters, digits,
// "-", "_" and "@" ("Invalid Aspell language; use a dictionary name such as
// en_US"). Then the settings' program is started with "-a",
// "--encoding=utf-8", "--mode=none", "--sug-mode=fast", "--ignore=0",
// "--dont-save-repl", "--lang=" and the language, and "--personal" and its
// path when one is set ("Cannot start Aspell: {}. Install aspell and a
// language dictionary." when it cannot be started); its first line must
// contain "Aspell" ("Unexpected Aspell greeting"). What followed that line
// stays in `pending`. A failed start leaves no child running.
std::expected<AspellProcess, SpellError> start_aspell(const SpellSettings& settings, const CancelFlag& cancel);

// Writes `input` and reads lines until `expected` of them have counted (all
// lines with `every_line`, else only empty ones) and all input is written;
// gives the lines read, without their line ends. Each pass, at least every
// 2 ms: the flag ("Spell check cancelled"), the clock ("Aspell response
// timed out" after more than the process's exchange limit, 5 seconds by
// default), one write of what is left,
// standard error (any byte fails with "Aspell: " and the text), standard
// output (its end fails with "Aspell exited before completing the check;
// verify its dictionary configuration"), the size limits ("Aspell response
// exceeded its size limit"), then the lines.
std::expected<std::vector<std::string>, SpellError> aspell_transaction(AspellProcess& process, std::string_view input,
                                                                       std::size_t expected, bool every_line);

}  // namespace vt
