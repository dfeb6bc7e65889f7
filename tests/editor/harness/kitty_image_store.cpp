/*
 * Models the image memory of a terminal by acting on the kitty graphics commands found in output
 * bytes. take finds the commands, command applies each one to the list of held images and the set
 * of placed ones, and the answers come back joined in command order. An id in the placed set is
 * also in the image list, and eviction relies on the list running from least to most recently
 * used.
 */
#include "editor/harness/kitty_image_store.hpp"

#include <algorithm>
#include <charconv>
#include <map>

namespace vt::test {

namespace {

std::map<std::string, std::string, std::less<>> parse_keys(std::string_view keys) {
    std::map<std::string, std::string, std::less<>> out;
    while (!keys.empty()) {
        const auto comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        const auto equals = pair.find('=');
        // A field without "=" is skipped, and the first of two equal keys is kept.
        if (equals != std::string_view::npos) out.emplace(pair.substr(0, equals), pair.substr(equals + 1));
        if (comma == std::string_view::npos) break;
        keys.remove_prefix(comma + 1);
    }
    return out;
}

// A missing or non-numeric value reads as 0, which for "q" means that answers are wanted.
std::uint32_t number(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key) {
    const auto it = keys.find(key);
    std::uint32_t value = 0;
    if (it != keys.end()) std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    return value;
}

std::string answer(std::uint32_t id, std::string_view message) {
    return "\x1b_Gi=" + std::to_string(id) + ";" + std::string(message) + "\x1b\\";
}

}  // namespace

bool KittyImageStore::holds(std::uint32_t id) const {
    return std::find(images_.begin(), images_.end(), id) != images_.end();
}

// Removing before appending keeps each id in the list once, at the most recent end; a new id is
// simply added.
void KittyImageStore::use(std::uint32_t id) {
    images_.remove(id);
    images_.push_back(id);
}

std::string KittyImageStore::take(std::string_view bytes) {
    std::string answers;
    constexpr std::string_view kIntro = "\x1b_G";
    for (auto at = bytes.find(kIntro); at != std::string_view::npos; at = bytes.find(kIntro, at + 1)) {
        const auto start = at + kIntro.size();
        // Only the control keys, up to the payload or the terminator, are read. A command cut off
        // before either is dropped, not kept for the next call.
        const auto end = bytes.find_first_of(";\x1b", start);
        if (end == std::string_view::npos) break;
        answers += command(bytes.substr(start, end - start));
    }
    return answers;
}

std::string KittyImageStore::command(std::string_view text) {
    const auto keys = parse_keys(text);
    const auto action = keys.find("a");
    if (action == keys.end()) return {};  // a further chunk
    const std::uint32_t id = number(keys, "i");
    const std::uint32_t quiet = number(keys, "q");
    if (action->second == "T") {
        use(id);
        // Placed before the eviction below, so the image just sent cannot be dropped. With
        // capacity 2, images 1 and 2 held and only 1 placed, sending 3 drops 2. If all are placed,
        // the store stays over capacity.
        placed_.insert(id);
        // Over capacity, images without placements go, oldest use first.
        for (auto it = images_.begin(); images_.size() > capacity_ && it != images_.end();) {
            if (placed_.contains(*it)) {
                ++it;
                continue;
            }
            it = images_.erase(it);
            ++evicted_;
        }
        return quiet == 0 ? answer(id, "OK") : std::string();
    }
    if (action->second == "p") {
        if (!holds(id)) {
            ++refused_;
            // q=1 silences only OK; from q=2 errors are silent too. The refusal is counted either
            // way.
            return quiet >= 2 ? std::string() : answer(id, "ENOENT:Put command refers to non-existent image");
        }
        use(id);
        placed_.insert(id);
        return quiet == 0 ? answer(id, "OK") : std::string();
    }
    if (action->second == "d") {
        const auto what = keys.find("d");
        placed_.erase(id);
        if (what != keys.end() && what->second == "I") images_.remove(id);
    }
    return {};
}

}  // namespace vt::test
