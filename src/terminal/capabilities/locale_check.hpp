// Whether the user's locale uses UTF-8, read from the environment at every
// call: the first of LC_ALL, LC_CTYPE and LANG that is set, valid UTF-8 and
// not empty decides.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vt {

// LC_ALL, LC_CTYPE and LANG in this order; a variable that is not set or not
// valid UTF-8 gives none.
std::array<std::optional<std::string>, 3> read_locale_vars();

// True when the deciding value holds "utf8" once ASCII letters are lower-cased
// and every "-" is removed ("en_US.UTF-8", "C.utf8").
bool locale_is_utf8();

// The same decision on given values.
bool locale_values_are_utf8(const std::array<std::optional<std::string>, 3>& values);

}  // namespace vt
