// The scripted stand-in for Aspell (tests/data/spelling/aspell_stub.py): a
// python3 program whose behaviour is chosen by the language it is started
// with, and which logs its arguments and every line it reads.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "export/spelling/spell_settings.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt::test {

class AspellStub {
  public:
    // Settings that start the stub with this behaviour, with time for a
    // busy machine to start python3 and answer.
    SpellSettings settings(const std::string& behaviour) const {
        return {.program = data_path("spelling/aspell_stub.py"),
                .lang = behaviour,
                .personal = std::nullopt,
                .exchange_limit = kBusyMachineLimit};
    }
    // What the stub logged: its arguments as JSON, then each line it read.
    std::vector<std::string> log() const {
        std::vector<std::string> lines;
        std::ifstream in(log_path_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool started() const { return std::filesystem::exists(log_path_); }

  private:
    TempDir dir_;
    std::string log_path_ = dir_.file("log");
    ScopedEnv log_variable_{"ASPELL_STUB_LOG", log_path_};
};

}  // namespace vt::test
