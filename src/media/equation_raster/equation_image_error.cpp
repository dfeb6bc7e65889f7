/*
 * Resolves an error's kind to its table entry by linear search, and a kind without an entry takes
 * the last one instead of failing.
 */
#include "media/equation_raster/equation_image_error.hpp"

namespace vt {

namespace {

const EquationImageErrorText& entry(EquationImageErrorKind kind) {
    for (const EquationImageErrorText& e : kEquationImageErrorTexts) {
        if (e.kind == kind) return e;
    }
    return kEquationImageErrorTexts.back();
}

}  // namespace

std::string EquationImageError::message() const { return std::string(entry(kind).text); }

std::string_view EquationImageError::name() const { return entry(kind).name; }

}  // namespace vt
