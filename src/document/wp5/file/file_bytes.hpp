// The bytes of a file as read, held once and shared: the decoded document's
// plain stretches point into the same buffer, so opening a file keeps one
// copy of it, not two. The bytes never change while shared; assigning new
// bytes gives the value a buffer of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/bytes.hpp"

namespace vt {

class FileBytes {
  public:
    using value_type = std::uint8_t;
    using const_iterator = const std::uint8_t*;

    FileBytes() : bytes_(empty_buffer()) {}
    FileBytes(Bytes bytes) : bytes_(std::make_shared<Bytes>(std::move(bytes))) {}

    std::size_t size() const noexcept { return bytes_->size(); }
    bool empty() const noexcept { return bytes_->empty(); }
    const std::uint8_t* data() const noexcept { return bytes_->data(); }
    const std::uint8_t* begin() const noexcept { return data(); }
    const std::uint8_t* end() const noexcept { return data() + size(); }
    const std::uint8_t& operator[](std::size_t index) const noexcept { return (*bytes_)[index]; }
    ByteView view() const noexcept { return ByteView(data(), size()); }

    template <class It>
    void assign(It first, It last) {
        bytes_ = std::make_shared<Bytes>(first, last);
    }

    // The buffer, to keep alive with views into it.
    std::shared_ptr<const Bytes> shared() const noexcept { return bytes_; }
    // Whether no other value or view keeps this buffer.
    bool sole_holder() const noexcept { return bytes_.use_count() == 1; }
    // The bytes as a vector of their own: the buffer itself when nothing
    // else holds it, else a copy.
    Bytes take() && {
        Bytes out = sole_holder() ? std::move(*bytes_) : Bytes(*bytes_);
        bytes_ = empty_buffer();
        return out;
    }

    friend bool operator==(const FileBytes& a, const FileBytes& b) noexcept {
        return a.bytes_ == b.bytes_ || *a.bytes_ == *b.bytes_;
    }
    friend bool operator==(const FileBytes& a, const Bytes& b) noexcept { return *a.bytes_ == b; }

  private:
    static std::shared_ptr<Bytes> empty_buffer() {
        static const std::shared_ptr<Bytes> empty = std::make_shared<Bytes>();
        return empty;
    }

    // Never changed in place once a copy of the value may share it: only
    // `take` moves it out, when this value is its one holder.
    std::shared_ptr<Bytes> bytes_;
};

}  // namespace vt
