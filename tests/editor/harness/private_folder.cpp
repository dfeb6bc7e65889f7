// Every editor test runs in a fresh current folder of its own: an untitled
// document keeps its recovery snapshots in the current folder, and one
// test's snapshot must never make another start on the recovery question.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace vt::test {

namespace {

class PrivateFolder : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo&) override {
        std::error_code error;
        home_ = std::filesystem::current_path(error);
        char folder[] = "/tmp/vt-editor-test-XXXXXX";
        if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
            ADD_FAILURE() << "no private folder for the test";
            return;
        }
        folder_ = folder;
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (folder_.empty()) return;
        if (::chdir(home_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << home_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

  private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PrivateFolder);
    return true;
}();

}  // namespace

}  // namespace vt::test
