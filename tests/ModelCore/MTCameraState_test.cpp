/*
 * Checks that a camera's state survives the trip to JSON text and back, and that text describing
 * no usable camera is refused with a reason. The first two tests work on MTCameraState alone; the
 * last sends the same text through MTCameraController. There the dispatcher is run before an
 * answer is checked, and a refused text must leave both the camera and its subscribers as they
 * were.
 */
#include "ModelCore/MTCameraState.h"

#include <gtest/gtest.h>

#include "ModelCore/MTCameraController.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::CameraProjection;
using ModelCore::MTCameraController;
using ModelCore::MTCameraState;

// The fractions (120.5, -80.25, 37.5) are exact in binary, so equality after a trip through text
// needs no tolerance. The eye is off the centre and Up is not along the line of sight, or FromText
// would refuse it.
MTCameraState Sample() {
  MTCameraState state;
  state.Eye = {120.5, -80.25, 64};
  state.Centre = {1, 2, 3};
  state.Up = {0, 0, 1};
  state.Scale = 37.5;
  state.Projection = CameraProjection::Orthographic;
  return state;
}

TEST(MTCameraStateTest, TheTextIsOneJsonObjectThatReadsBackTheSame) {
  const auto text = Sample().ToText();
  EXPECT_NE(text.find("\"centre\""), std::string::npos);
  EXPECT_NE(text.find("\"orthographic\""), std::string::npos);
  EXPECT_EQ(MTCameraState::FromText(text), Sample());
  // Sample is orthographic, so the other projection takes a trip of its own.
  auto perspective = Sample();
  perspective.Projection = CameraProjection::Perspective;
  EXPECT_EQ(MTCameraState::FromText(perspective.ToText()), perspective);
}

TEST(MTCameraStateTest, WhatNoCameraCanBeIsRefusedWithItsReason) {
  // The valid end of an object, without its closing brace. Rows that spoil only the eye or centre
  // append it, so no second fault can hide the one under test.
  const std::string up = R"("up": [0, 0, 1], "scale": 2, "projection": "perspective")";
  struct Row {
    std::string text;
    const char* why;
  };
  // In the line-of-sight row the eye is at (0, 0, 5) and the centre at the origin, so the view
  // runs along z, and so does up (0, 0, 1).
  const Row rows[] = {
      {"", "not a JSON object"},
      {"eye = 1", "not a JSON object"},
      {"[1, 2, 3]", "not a JSON object"},
      {R"({"centre": [0, 0, 0], )" + up + "}", "no \"eye\""},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "scale": 2, "projection": "perspective"})", "no \"up\""},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "up": [0, 0, 1], "projection": "perspective"})", "no \"scale\""},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "up": [0, 0, 1], "scale": 2})", "no \"projection\""},
      {R"({"eye": [1, 0], "centre": [0, 0, 0], )" + up + "}", "\"eye\" is not three numbers"},
      {R"({"eye": [1, "0", 0], "centre": [0, 0, 0], )" + up + "}", "not a finite number"},
      // JSON has no infinity: a number out of range is no JSON at all.
      {R"({"eye": [1e400, 0, 0], "centre": [0, 0, 0], )" + up + "}", "not a JSON object"},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "up": [0, 0, 1], "scale": 0, "projection": "perspective"})",
       "\"scale\" is not above 0"},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "up": [0, 0, 1], "scale": -3, "projection": "orthographic"})",
       "\"scale\" is not above 0"},
      {R"({"eye": [1, 0, 0], "centre": [0, 0, 0], "up": [0, 0, 1], "scale": 2, "projection": "fisheye"})",
       "\"projection\" is neither"},
      {R"({"eye": [1, 2, 3], "centre": [1, 2, 3], )" + up + "}", "the eye is on the centre"},
      {R"({"eye": [0, 0, 5], "centre": [0, 0, 0], )" + up + "}", "\"up\" lies along the line of sight"},
      {R"({"eye": [0, 0, 5], "centre": [0, 0, 0], "up": [0, 0, 0], "scale": 2, "projection": "perspective"})",
       "\"up\" has no direction"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Fresh for each row, so a reason left by the row before cannot satisfy the search below.
    std::string why;
    EXPECT_EQ(MTCameraState::FromText(row.text, &why), std::nullopt);
    EXPECT_NE(why.find(row.why), std::string::npos) << why;
  }
}

class CameraSerializationTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
  }
};

TEST_F(CameraSerializationTest, TheCameraAnswersItsTextAndMovesOnlyToAnAcceptedOne) {
  MTCameraController camera;
  std::vector<MTCameraState> loaded;
  auto subscription = camera.CameraStateLoaded.Subscribe([&](const MTCameraState& state) { loaded.push_back(state); });
  // An optional tells an answer that never came from one that came empty.
  std::optional<std::string> answered;
  camera.Serialization([&](std::string text) { answered = text; });
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(answered, "");  // no view has told it yet

  auto shown = Sample();
  shown.Projection = CameraProjection::Perspective;
  camera.SetCameraState(shown);
  camera.Serialization([&](std::string text) { answered = text; });
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(answered, shown.ToText());

  std::vector<bool> accepted;
  // The first text fails as JSON; the second is a JSON object but lacks the other members.
  for (const std::string& bad : {std::string("not json"), std::string(R"({"eye": [0, 0, 0]})")}) {
    camera.LoadSerialization(bad, [&](bool ok) { accepted.push_back(ok); });
    _dispatcher->RunUntilIdle();
  }
  EXPECT_EQ(accepted, (std::vector<bool>{false, false}));
  // Covers SetCameraState too: a state set that way is not raised as loaded.
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(camera.CameraState(), shown);

  auto edited = shown;
  edited.Eye = {200, 10, 30};
  camera.LoadSerialization(edited.ToText(), [&](bool ok) { accepted.push_back(ok); });
  _dispatcher->RunUntilIdle();
  // Had the callback not run, back() would still be the false of the second refused text.
  EXPECT_EQ(accepted.back(), true);
  EXPECT_EQ(loaded, std::vector<MTCameraState>{edited});
  EXPECT_EQ(camera.CameraState(), edited);
}

}  // namespace
