/*
 * Switches the capture of user events on and off around a few canvas inputs and checks what
 * reaches the log file. The application interface is driven directly, and the file is then read
 * back for its lines and its access rights. The steps build on one another: the last line count
 * includes the lines written earlier.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ModelCore/KorvaAppInterface.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::InputType;
using ModelCore::KorvaAppInterface;

// A missing file gives no lines, since the stream fails at once.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using UserEventCaptureTest = ModelCoreTest;

TEST_F(UserEventCaptureTest, WhileOnEachCanvasInputIsAppendedWithItsTimeToAPrivateLog) {
  auto app = std::make_shared<KorvaAppInterface>();
  const auto log = KorvaAppInterface::UserEventsLogPath();
  EXPECT_EQ(log.filename(), "user-events.log");
  EXPECT_FALSE(app->IsCapturingUserEvents());
  app->OnCanvasInput(InputType::Mouse);  // off: nothing written
  EXPECT_FALSE(std::filesystem::exists(log));

  app->ToggleCapturingUserEvents();
  EXPECT_TRUE(app->IsCapturingUserEvents());
  app->OnCanvasInput(InputType::Mouse);
  app->OnCanvasInput(InputType::Keyboard);
  app->ToggleCapturingUserEvents();
  app->OnCanvasInput(InputType::Pencil);  // off again

  const auto lines = Lines(log);
  ASSERT_EQ(lines.size(), 2u);
  // Group 1 is the optional fraction of a second, so the input's name is group 2.
  const std::regex timed(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z (\w+))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, timed)) << lines[0];
  EXPECT_EQ(match[2], "Mouse");
  ASSERT_TRUE(std::regex_match(lines[1], match, timed)) << lines[1];
  EXPECT_EQ(match[2], "Keyboard");
  struct stat info {};
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // A log left with wider rights is closed to others at the next line; earlier lines stay.
  std::filesystem::permissions(log, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                        std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  app->ToggleCapturingUserEvents();
  app->OnCanvasInput(InputType::Touch);
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  // Mouse and Keyboard from the first capture plus Touch make three; the Mouse and Pencil inputs
  // sent while capture was off add none.
  EXPECT_EQ(Lines(log).size(), 3u);
}

}  // namespace
