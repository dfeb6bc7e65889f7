// The probe documents that `make-probes` writes: ten small WP 5.1 documents,
// each exercising one area of the format, built in memory with the document
// edits and the code builders.
#pragma once

#include <string>
#include <vector>

#include "document/model/document.hpp"

namespace vt {

struct ProbeDocument {
    std::string name;  // "P001.WP" to "P010.WP"
    Document document;
};

// The ten probes in the order P001 to P010. Each starts from an empty
// document (no elements, no initial codes).
std::vector<ProbeDocument> build_probe_documents();

}  // namespace vt
