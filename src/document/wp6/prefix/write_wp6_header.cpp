/*
 * Turns a resource table and a document area into a complete WP 6.0 file. An unchanged table with
 * a source takes the short route, where the source's own prefix is kept and at most the area is
 * replaced. Otherwise the packets must be ones that may be moved, the PIDs in child lists and in
 * the area are counted, and prefix, packets and area are laid out in one buffer that is parsed
 * back into a WpFile. The counting has to be complete before the layout starts, because the use
 * counts go into the index entries.
 */
#include <algorithm>
#include <limits>

#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_function.hpp"

namespace vt {

namespace {

constexpr std::size_t kIndexHeaderOffset = 512;
// The index header fills one entry's worth of space, so the first real entry is at 512 + 14 = 526.
constexpr std::size_t kFirstEntryOffset = kIndexHeaderOffset + kWp6IndexEntrySize;
constexpr std::uint16_t kMaxUseCount = 0xFFFF;

// Counts the PIDs that name each entry.
class UseCounter {
  public:
    explicit UseCounter(std::size_t entries) : counts_(entries, 0) {}

    // PID k adds to counts_[k - 1], and PID 0 is accepted without counting. A full counter is an
    // error, since a 16-bit count would otherwise wrap to 0.
    std::expected<void, WpFileError> count(std::uint16_t pid) {
        if (pid == 0) return {};
        if (pid > counts_.size()) return std::unexpected(wp6_error(Wp6Fault::PidOutOfBounds));
        std::uint16_t& n = counts_[pid - 1u];
        if (n == kMaxUseCount) return std::unexpected(wp6_error(Wp6Fault::PidUseCountExceeded));
        ++n;
        return {};
    }

    std::uint16_t operator[](std::size_t entry) const { return counts_[entry]; }

  private:
    std::vector<std::uint16_t> counts_;
};

std::expected<void, WpFileError> count_child_pids(const Wp6Resources& table, UseCounter& counter) {
    for (const Wp6Resource& entry : table.entries) {
        if ((entry.flags & kWp6ChildPidsFlag) == 0) continue;
        const ByteView data(entry.data);
        const auto count = read_u16le(data, 0);
        if (!count) return std::unexpected(wp6_error(Wp6Fault::TruncatedWord));
        for (std::size_t j = 0; j < *count; ++j) {
            // The PIDs follow the count word directly. For the data 01 00 01 00 58 02 the count is
            // 1, the PID at offset 2 is 1, and 58 02 is not read as a PID.
            const auto pid = read_u16le(data, 2 + 2 * j);
            if (!pid) return std::unexpected(wp6_error(Wp6Fault::TruncatedWord));
            if (auto counted = counter.count(*pid); !counted) return std::unexpected(counted.error());
        }
    }
    return {};
}

// The area must begin at an item boundary, since the walk finds each next item from the size of
// the one before it.
std::expected<void, WpFileError> count_area_pids(ByteView area, UseCounter& counter) {
    std::size_t at = 0;
    while (at < area.size()) {
        // One-byte items name nothing.
        if (area[at] <= 0xCF) {
            ++at;
            continue;
        }
        auto item = scan_wp6_functions(area.subspan(at));
        if (!item) return std::unexpected(wp6_error(item.error()));
        for (const std::uint16_t pid : item->pids) {
            if (auto counted = counter.count(pid); !counted) return std::unexpected(counted.error());
        }
        at += item->size();
    }
    return {};
}

std::expected<WpFile, WpFileError> keep_source_prefix(WpFile source, Bytes area) {
    auto current = document_area_view(source);
    if (!current) return std::unexpected(current.error());
    if (std::ranges::equal(*current, area)) return source;
    source.replacement = std::move(area);
    return source;
}

// The counter must have been made for this table: counter[i] is read without a bounds check.
std::expected<WpFile, WpFileError> build_file(const Wp6Resources& table, const UseCounter& counter, const Bytes& area) {
    const std::size_t n = table.entries.size();
    std::uint64_t length = kFirstEntryOffset + kWp6IndexEntrySize * n + area.size();
    for (const Wp6Resource& entry : table.entries) length += entry.data.size();
    // Summed in 64 bits, so that the sizes and offsets cast to 32 bits below are known to fit.
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(wp6_error(Wp6Fault::InvalidGeneratedHeader));
    }
    Bytes out(kFirstEntryOffset + kWp6IndexEntrySize * n, 0);
    out.reserve(length);
    const std::uint8_t head[] = {0xFF, 0x57, 0x50, 0x43, 0, 0, 0, 0, 0x01, 0x0A, 0x02, 0x01};
    std::copy(std::begin(head), std::end(head), out.begin());
    set_u16le(&out[14], kIndexHeaderOffset);
    out[16] = 0x05;
    out[kIndexHeaderOffset] = 0x02;
    // The index header counts itself: three packets give 4.
    set_u16le(&out[kIndexHeaderOffset + 2], static_cast<std::uint16_t>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        const Wp6Resource& entry = table.entries[i];
        std::uint8_t* slot = &out[kFirstEntryOffset + kWp6IndexEntrySize * i];
        // An entry with the counted flag that nothing names is written with 1 instead of 0; one
        // named three times gets 3 either way.
        const std::uint16_t used = counter[i] == 0 && (entry.flags & kWp6CountedFlag) != 0 ? 1 : counter[i];
        slot[0] = entry.flags;
        slot[1] = entry.packet_type;
        set_u16le(slot + 2, used);
        set_u16le(slot + 4, entry.hidden_count);
        set_u32le(slot + 6, static_cast<std::uint32_t>(entry.data.size()));
        // The data is appended right after this, so the present size is its offset. With three
        // entries the first packet lands at 526 + 3 * 14 = 568.
        set_u32le(slot + 10, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    // This must stand between the packets and the area: the size at this point is the document
    // offset, and after the area is added it is the file length.
    set_u32le(&out[4], static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), area.begin(), area.end());
    set_u32le(&out[20], static_cast<std::uint32_t>(out.size()));
    auto parsed = parse_wp_file(std::move(out));
    if (!parsed) return std::unexpected(wp6_error(Wp6Fault::InvalidGeneratedHeader));
    return std::move(*parsed);
}

}  // namespace

std::expected<WpFile, WpFileError> write_wp6_header(Wp6Resources table, Bytes area) {
    if (!table.changed && table.source) return keep_source_prefix(std::move(*table.source), std::move(area));

    // Packets whose inner offsets this program does not know are never moved.
    if (table.source && !table.entries.empty() && !std::ranges::all_of(table.entries, wp6_resource_is_known)) {
        return std::unexpected(wp6_error(Wp6Fault::CannotRelocateResources));
    }
    // Counting starts from zero; the use_count stored in the entries plays no part in what is
    // written.
    UseCounter counter(table.entries.size());
    if (auto counted = count_child_pids(table, counter); !counted) return std::unexpected(counted.error());
    if (auto counted = count_area_pids(area, counter); !counted) return std::unexpected(counted.error());
    return build_file(table, counter, area);
}

}  // namespace vt
