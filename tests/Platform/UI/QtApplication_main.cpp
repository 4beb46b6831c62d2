/*
 * Registers a gtest environment that creates the QApplication before the first test and destroys
 * it after the last.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

// One offscreen QApplication for the whole test program.
class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // The 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "korvane_tests";
    static char* argv[] = {name, nullptr};
    _app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { _app.reset(); }

private:
  std::unique_ptr<QApplication> _app;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
