// A screen layout of a document written in the fixture notation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/layout/screen_layout.hpp"

namespace vt::test {

// Finished renders of fixed sizes by render-key text, and the settings that
// show them as blocks in cells of 10 x 20 pixels.
class FixedRenders final : public RenderedObjects {
  public:
    void add(std::string key, RenderedObjectSize size) { sizes_.emplace_back(std::move(key), size); }
    std::optional<RenderedObjectSize> rendered_object_size(std::string_view key) const override;
    LayoutSettings settings() const;

  private:
    std::vector<std::pair<std::string, RenderedObjectSize>> sizes_;
};

ScreenLayout lay_out_fixture(std::string_view notation, std::uint32_t width, LayoutSettings settings = {});

}  // namespace vt::test
