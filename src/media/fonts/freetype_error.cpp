#include "media/fonts/freetype_error.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vt {

namespace {

struct FreetypeErrorText {
    int code;
    const char* text;
};

// The error list of FT_ERRORS_H expanded into a table of code and text.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
constexpr FreetypeErrorText kFreetypeErrors[] =
#include FT_ERRORS_H

}  // namespace

std::string freetype_error_text(int error) {
    for (const auto& entry : kFreetypeErrors) {
        if (entry.text != nullptr && entry.code == error) return entry.text;
    }
    return "FreeType error " + std::to_string(error);
}

}  // namespace vt
