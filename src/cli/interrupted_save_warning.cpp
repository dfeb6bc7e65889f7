/*
 * Gathers the interrupted saves of one document from two finders and writes a warning line for
 * each to standard error, this user's before those of others.
 */
#include "cli/interrupted_save_warning.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "base/stream_text.hpp"
#include "cli/path_text.hpp"
#include "document/files/save_notice.hpp"
#include "document/files/save_record.hpp"

namespace vt {

void warn_interrupted_saves(const std::filesystem::path& document) {
    for (const InterruptedSave& save : find_interrupted_saves(document).found) {
        // A record found is not enough for a warning: saves that are not mixed() pass without a
        // line.
        if (!save.mixed()) continue;
        put_text(stderr, fmt::format("\twarning: the last save of {} was interrupted; the version before it is in {}\n",
                                     path_text(document), path_text(save.backup)));
    }
    for (const OthersInterruptedSave& save : find_others_interrupted_saves(document)) {
        put_text(stderr, fmt::format("\twarning: {}: {}\n", path_text(document), interrupted_by_other_text(save)));
    }
    std::fflush(stderr);
}

}  // namespace vt
