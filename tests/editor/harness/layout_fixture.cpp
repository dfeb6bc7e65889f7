/*
 * Supplies renders of fixed size and lays out fixture documents at a given width, which replaces
 * the one in the settings.
 */
#include "editor/harness/layout_fixture.hpp"

#include "editor/harness/fixture_notation.hpp"

namespace vt::test {

std::optional<RenderedObjectSize> FixedRenders::rendered_object_size(std::string_view key) const {
    // The first entry added under a key wins.
    for (const auto& [name, size] : sizes_) {
        if (name == key) return size;
    }
    return std::nullopt;
}

LayoutSettings FixedRenders::settings() const {
    LayoutSettings settings;
    settings.cell_pixels = std::pair<std::uint16_t, std::uint16_t>{10, 20};
    // Stored as a pointer, so this object must outlive use of the settings.
    settings.renders = this;
    return settings;
}

ScreenLayout lay_out_fixture(std::string_view notation, std::uint32_t width, LayoutSettings settings) {
    settings.width = width;
    ScreenLayout layout;
    layout.rebuild(fixture_document(notation), settings);
    return layout;
}

}  // namespace vt::test
