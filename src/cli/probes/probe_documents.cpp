/*
 * Pairs each probe's file name with the function that builds it and runs through the pairs to make
 * the documents.
 */
#include "cli/probes/probe_documents.hpp"

#include <array>

#include "cli/probes/probe_builders.hpp"

namespace vt {

namespace {

struct ProbeEntry {
    std::string_view name;
    Document (*build)();
};

// Row order is the order of the result. Keep the size equal to the rows: a row too few would leave
// a null build pointer for the loop to call.
constexpr std::array<ProbeEntry, 10> kProbes{{
    {"P001.WP", probes::text_probe},
    {"P002.WP", probes::attribute_probe},
    {"P003.WP", probes::formatting_probe},
    {"P004.WP", probes::native_character_probe},
    {"P005.WP", probes::native_equation_probe},
    {"P006.WP", probes::extension_probe},
    {"P007.WP", probes::note_probe},
    {"P008.WP", probes::table_probe},
    {"P009.WP", probes::column_probe},
    {"P010.WP", probes::font_probe},
}};

}  // namespace

std::vector<ProbeDocument> build_probe_documents() {
    std::vector<ProbeDocument> documents;
    documents.reserve(kProbes.size());
    for (const ProbeEntry& probe : kProbes) documents.push_back({std::string(probe.name), probe.build()});
    return documents;
}

}  // namespace vt
