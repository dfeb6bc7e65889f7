/*
 * Implements sole ownership of a HarfBuzz face and font pair: moving takes both pointers and
 * leaves nulls, so each reference is given up once.
 */
#include "media/fonts/font_face.hpp"

#include <hb.h>

#include <utility>

namespace vt {

ShaperFont::ShaperFont(ShaperFont&& other) noexcept
    : face_(std::exchange(other.face_, nullptr)), font_(std::exchange(other.font_, nullptr)) {}

ShaperFont& ShaperFont::operator=(ShaperFont&& other) noexcept {
    // Without this test a self-move would destroy the handles it is about to keep.
    if (this != &other) {
        reset();
        face_ = std::exchange(other.face_, nullptr);
        font_ = std::exchange(other.font_, nullptr);
    }
    return *this;
}

ShaperFont::~ShaperFont() { reset(); }

void ShaperFont::reset() {
    if (font_) hb_font_destroy(font_);
    if (face_) hb_face_destroy(face_);
    font_ = nullptr;
    face_ = nullptr;
}

}  // namespace vt
