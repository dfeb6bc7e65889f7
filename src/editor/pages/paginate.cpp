#include "editor/pages/paginate.hpp"

#include "editor/pages/incremental_pagination.hpp"

namespace vt {

PageLayout paginate(const Document& document) {
    IncrementalPagination pagination;
    pagination.rebuild(document);
    return *pagination.layout();
}

}  // namespace vt
