// The images a kitty terminal holds, as the fake terminal models them: a
// transmission stores its image (answered OK with q=0), a placement of an
// image not held is refused with ENOENT, deletions drop placements or
// images. Like kitty, the store gives up images without placements when it
// holds more than its capacity, the least recently used first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <string_view>

namespace vt::test {

class KittyImageStore {
  public:
    explicit KittyImageStore(std::size_t capacity) : capacity_(capacity) {}

    // Takes the kitty commands in flushed bytes; gives the answers.
    std::string take(std::string_view bytes);

    bool holds(std::uint32_t id) const;
    std::size_t evicted() const { return evicted_; }
    std::size_t refused_placements() const { return refused_; }

  private:
    std::string command(std::string_view keys);
    void use(std::uint32_t id);

    std::size_t capacity_;
    std::list<std::uint32_t> images_;  // least recently used first
    std::set<std::uint32_t> placed_;
    std::size_t evicted_ = 0;
    std::size_t refused_ = 0;
};

}  // namespace vt::test
