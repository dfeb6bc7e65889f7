// `velloc-tessaron doctor` inside the real xterm and kitty, each on a private
// X server: the terminal logs what the report wrote, and the recorder then
// asks the same terminal the cell-size query itself. The report's cell line
// must be what the terminal answers (with their default fonts xterm says
// 6x13 and kitty 9x18, but the values come from the terminal here).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/terminal_session.hpp"
#include "support/test_support.hpp"
#include "terminal/geometry/cell_pixels_probe.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

// The value of the report line that begins with `label`, up to its end.
std::string report_value(const std::string& report, const std::string& label) {
    const auto at = report.find(label);
    if (at == std::string::npos) return "(no line " + label + ")";
    const auto start = at + label.size();
    return report.substr(start, report.find_first_of("\r\n", start) - start);
}

void doctor_inside(const std::string& mode, const std::string& term) {
    test::require_programs({"sh"});
    test::TempDir dir;
    // The report first, then the recorder that asks the terminal.
    const std::string wrapper = dir.file("doctor-then-record");
    const std::string script = "#!/bin/sh\n" + test::shell_quote(VT_PROGRAM_PATH) + " doctor\nexec " +
                               test::shell_quote(test::tty_recorder_path()) + " \"$@\"\n";
    test::write_file(wrapper, Bytes(script.begin(), script.end()));
    ASSERT_EQ(::chmod(wrapper.c_str(), 0755), 0);

    test::TerminalSession session;
    session.mode = mode;
    session.send = "\x1b[16t";
    session.recorder = wrapper;
    session.output_log = dir.file("output");
    const std::string answer = test::record_terminal_session(session);
    const Bytes logged = test::read_file(session.output_log);
    const std::string report(logged.begin(), logged.end());

    const auto cell = find_cell_pixels_report(answer);
    ASSERT_TRUE(cell.has_value()) << "the terminal did not answer the recorder: " << answer;
    EXPECT_EQ(report_value(report, "CSI 16 t cell pixels: "),
              std::to_string(cell->width) + "\u00d7" + std::to_string(cell->height))
        << report;
    EXPECT_EQ(report_value(report, "TERM="), term);
    const std::string grid = report_value(report, "grid: ");
    EXPECT_TRUE(grid.ends_with(" cells") && grid.find("\u00d7") != std::string::npos) << grid;
    EXPECT_NE(report.find("pdftotext (PDF tests only): "), std::string::npos) << report;
}

TEST(RealTerminalX, DoctorInXterm) { doctor_inside("xterm", "xterm"); }

TEST(RealTerminalX, DoctorInKitty) { doctor_inside("kitty", "xterm-kitty"); }

}  // namespace
}  // namespace vt
