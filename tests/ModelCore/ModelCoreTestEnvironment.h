/*
 * Gives tests a disposable home folder and a dispatcher that runs queued work only when told to.
 * SetUp puts the surroundings in place before resetting the component's statics, and TearDown
 * resets them again before removing those surroundings. In between, tests write files under the
 * home and drain the dispatcher themselves.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/TemporaryHome.h"

// A fresh local folder, the source assets, a manual UI dispatcher and the component's statics
// back at their start.
class ModelCoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-modelcore");
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    _dispatcher = std::make_shared<Korvane::ManualDispatcher>();
    Korvane::Dispatcher::SetCurrent(_dispatcher);
    ResetComponent();
  }

  void TearDown() override {
    ResetComponent();
    Korvane::Dispatcher::SetCurrent(nullptr);
    unsetenv("KORVANE_ASSETS");
    _home.reset();
  }

  static void ResetComponent() {
    ModelCore::Localization::Reset();
    ModelCore::MTAsyncQueue::Reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
    ModelCore::MTRemoteConfigurationHandler::ResetForTesting();
  }

  // Stands for the next launch: the settings are read again from disk.
  static void Relaunch() {
    // The home folder stays, so what was saved before is there to be read.
    Korvane::Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    ModelCore::MTKorvaAppConfig::ResetForTesting();
  }

  // The temporary stream closes at the end of its statement, so the text is written out before the
  // path is returned.
  std::filesystem::path WriteFile(const std::filesystem::path& relative, const std::string& text) {
    auto path = _home->Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
  }

  // Filled only between SetUp and TearDown; WriteFile needs it.
  std::optional<Korvane::Testing::TemporaryHome> _home;
  std::shared_ptr<Korvane::ManualDispatcher> _dispatcher;
};
