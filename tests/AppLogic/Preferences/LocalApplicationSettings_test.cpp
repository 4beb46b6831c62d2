/*
 * Exercises the settings containers, persistent and in-memory, through raw items, typed reads and
 * enum text forms, and checks how versioned values compare and hash. The persistent tests run on a
 * fixture that puts a temporary home and a current dispatcher in place before a container is
 * opened. A parameterized suite derived from that fixture runs one set of typed-read checks
 * against either implementation, picked by a bool. The enum test needs no fixture, since it pairs
 * the in-memory container with an enum table specialized here.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <unordered_set>

#include "AppLogic/Preferences/ContainerNames.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/VersionedValue.h"
#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Preferences::SettingsTest {

enum class SurveyAnswer { Student, Teacher, Hobbyist };

}  // namespace Korvane::Preferences::SettingsTest

// The specialization must come before the first use of the enum with the settings helpers, and it
// sits at global scope because a template can't be specialized inside an unrelated namespace.
template <>
struct Korvane::EnumTable<Korvane::Preferences::SettingsTest::SurveyAnswer> {
  using E = Korvane::Preferences::SettingsTest::SurveyAnswer;
  static constexpr std::string_view TypeName = "Korvane.Account.SurveyAnswer";
  // Hobbyist has a null description, so it can be read back by name but never by description.
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::Student, "Student", "student"}, {E::Teacher, "Teacher", "teacher"}, {E::Hobbyist, "Hobbyist", nullptr}}};
  static constexpr E Last = E::Hobbyist;
};

namespace Korvane::Preferences {
namespace {

using Platform::AppModel::ApplicationData;
using SettingsTest::SurveyAnswer;

class LocalApplicationSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-test");
    Dispatcher::SetCurrent(std::make_shared<ManualDispatcher>());
  }
  // Undoes SetUp in reverse, so the dispatcher is dropped while the home still exists.
  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }

private:
  // Optional, so that the home is created in SetUp and destroyed at a chosen point in TearDown
  // rather than with the fixture object.
  std::optional<Korvane::Testing::TemporaryHome> _home;
};

TEST_F(LocalApplicationSettingsTest, InstancesOfOneNameShareValuesAndClearLeavesOtherContainers) {
  LocalApplicationSettings preferences(ContainerNames::kUserPreferences);
  LocalApplicationSettings samePreferences(ContainerNames::kUserPreferences);
  LocalApplicationSettings user(ContainerNames::UserContainer("u1"));
  LocalApplicationSettings kernel(ContainerNames::kKernelPreferences);

  preferences.SetItem("settings.key", PropertyValue(true));
  user.SetItem("settings.key", PropertyValue(true));
  kernel.SetItem("kernelPreference.Grid", PropertyValue(true));
  EXPECT_EQ(samePreferences.Item("settings.key"), PropertyValue(true));

  // Clearing through the second instance must be visible through the first, so neither may answer
  // from a private copy. The user container holds the same key and has to keep its value.
  samePreferences.Clear();
  EXPECT_FALSE(preferences.Item("settings.key"));
  EXPECT_EQ(user.Item("settings.key"), PropertyValue(true));
  EXPECT_EQ(kernel.Item("kernelPreference.Grid"), PropertyValue(true));
}

TEST_F(LocalApplicationSettingsTest, EachUserKeepsTheirOwnContainerAcrossLogins) {
  auto loginA = std::make_unique<LocalApplicationSettings>(ContainerNames::UserContainer("A"));
  SetValue<std::string>(*loginA, "settings.unit", std::string("mm"));
  loginA.reset();  // logged out

  LocalApplicationSettings loginB(ContainerNames::UserContainer("B"));
  EXPECT_FALSE(GetValue<std::string>(loginB, "settings.unit"));
  // Dropping the current ApplicationData forces the last read to find what was saved, not what was
  // still held in memory.
  ApplicationData::SetCurrent(nullptr);  // and the application restarted

  LocalApplicationSettings loginAAgain(ContainerNames::UserContainer("A"));
  EXPECT_EQ(GetValue<std::string>(loginAAgain, "settings.unit"), "mm");
}

// The same contract for the persistent and the in-memory container.
class SettingsContractTest : public LocalApplicationSettingsTest, public ::testing::WithParamInterface<bool> {
protected:
  // The container is created on the first call, which happens in the test body and so after SetUp
  // has prepared the home and dispatcher. Later calls return the same object.
  ILocalApplicationSettings& Settings() {
    if (!_settings) {
      if (GetParam())
        _settings = std::make_unique<LocalApplicationSettings>(ContainerNames::kUserPreferences);
      else
        _settings = std::make_unique<MockLocalApplicationSettings>();
    }
    return *_settings;
  }

private:
  std::unique_ptr<ILocalApplicationSettings> _settings;
};

TEST_P(SettingsContractTest, TypedReadsOfAnotherKindOrNoneReadAsAbsent) {
  auto& settings = Settings();
  SetValue<bool>(settings, "flag", true);
  SetValue<std::int32_t>(settings, "count", 4);
  SetValue<std::int64_t>(settings, "version", 5);
  SetValue<std::int32_t>(settings, "cleared", 9);
  // Writing nullopt removes the key, so "cleared" ends up reading just like a key that was never
  // written.
  SetValue<std::int32_t>(settings, "cleared", std::nullopt);

  EXPECT_EQ(GetValue<bool>(settings, "flag"), true);
  EXPECT_FALSE(GetValue<std::int32_t>(settings, "flag"));
  EXPECT_EQ(GetValueOrDefault<std::int32_t>(settings, "flag", 42), 42);
  // Kinds must match exactly, with no widening or narrowing: an int32 4 is absent when asked for
  // as int64, and an int64 5 is absent as int32.
  EXPECT_FALSE(GetValue<std::int64_t>(settings, "count"));
  EXPECT_FALSE(GetValue<std::int32_t>(settings, "version"));
  EXPECT_FALSE(GetValue<std::string>(settings, "count"));
  EXPECT_FALSE(settings.Item("cleared"));
  EXPECT_FALSE(settings.Item("never.written"));
}

INSTANTIATE_TEST_SUITE_P(PersistentAndInMemory, SettingsContractTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Persistent" : "InMemory"; });

TEST(SettingsValuesEnums, StoredFormsAndTheirReads) {
  MockLocalApplicationSettings settings;
  SetEnum<SurveyAnswer>(settings, "lower", SurveyAnswer::Teacher);
  SetEnum<SurveyAnswer>(settings, "name", SurveyAnswer::Teacher, EnumTextForm::Name);
  SetEnum<SurveyAnswer>(settings, "description", SurveyAnswer::Teacher, EnumTextForm::Description);
  // Leaving out the form stores "teacher", while the Name form stores "Teacher". Reading by name
  // ignores case, so both come back as Teacher.
  EXPECT_EQ(GetValue<std::string>(settings, "lower"), "teacher");
  EXPECT_EQ(GetValue<std::string>(settings, "name"), "Teacher");
  EXPECT_EQ(GetEnumByName<SurveyAnswer>(settings, "lower"), SurveyAnswer::Teacher);
  EXPECT_EQ(GetEnumByName<SurveyAnswer>(settings, "name"), SurveyAnswer::Teacher);
  EXPECT_EQ(GetEnumByDescription<SurveyAnswer>(settings, "description"), SurveyAnswer::Teacher);

  struct ReadCase {
    const char* name;
    std::optional<PropertyValue> stored;
    std::optional<SurveyAnswer> byName;
    std::optional<SurveyAnswer> byDescription;
  };
  // Name matching ignores case, but description matching is exact: "Student" is found by name and
  // misses the description "student". The integer 1 is not taken as an enumerator's position.
  const ReadCase cases[] = {
      {"upper-case name", PropertyValue("HOBBYIST"), SurveyAnswer::Hobbyist, std::nullopt},
      {"unknown name", PropertyValue("astronaut"), std::nullopt, std::nullopt},
      {"description differs in case", PropertyValue("Student"), SurveyAnswer::Student, std::nullopt},
      {"description", PropertyValue("student"), SurveyAnswer::Student, SurveyAnswer::Student},
      {"not text", PropertyValue(std::int32_t{1}), std::nullopt, std::nullopt},
      {"absent", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One key serves all rows. The absent row stores nullopt, which also removes the value left by
    // the row before it.
    settings.SetItem("key", c.stored);
    EXPECT_EQ(GetEnumByName<SurveyAnswer>(settings, "key"), c.byName);
    EXPECT_EQ(GetEnumByDescription<SurveyAnswer>(settings, "key"), c.byDescription);
  }
  SetEnum<SurveyAnswer>(settings, "key", std::nullopt);
  EXPECT_FALSE(settings.Item("key"));
}

TEST(VersionedValueTest, EqualityUsesValueAndVersionAndHashUsesValueOnly) {
  EXPECT_EQ((VersionedValue<bool>{true, 1}), (VersionedValue<bool>{true, 1}));
  EXPECT_NE((VersionedValue<bool>{true, 1}), (VersionedValue<bool>{true, 2}));
  EXPECT_NE((VersionedValue<bool>{true, 1}), (VersionedValue<bool>{false, 1}));
  EXPECT_EQ((VersionedValue<bool>{}), (VersionedValue<bool>{false, 0}));
  std::hash<VersionedValue<bool>> hash;
  // Leaving the version out of the hash is allowed, because equal objects still hash alike. Values
  // that differ just in version collide and are told apart by equality, which is why the set below
  // keeps {true, 1} and {true, 2} and drops the repeated {true, 1}.
  EXPECT_EQ(hash({true, 1}), hash({true, 7}));
  std::unordered_set<VersionedValue<bool>> set{{true, 1}, {true, 2}, {true, 1}};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace Korvane::Preferences
