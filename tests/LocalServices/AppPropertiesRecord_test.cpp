/*
 * Checks how a record of user properties is validated and how a sent record is combined with the
 * stored one. Normalize turns JSON from outside into a full record or refuses it with an error,
 * and Merge takes records that went through it, so the rows of the merge table are built with
 * Record.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AppPropertiesRecord.h"

namespace Korvane::LocalServices {
namespace {

using nlohmann::json;

// On a refusal the test is marked as failed and a null value returned, so the remaining rows still
// run.
json Record(const json& members) {
  std::string error;
  auto record = AppPropertiesRecord::Normalize(members, error);
  EXPECT_TRUE(record) << error;
  return record.value_or(json());
}

TEST(AppPropertiesRecordTest, MergeKeepsFlagsTakesSentValuesAndVersionsTheOptIn) {
  // An empty stored means that the user has no record yet. expected names only the members a row
  // is about.
  struct Row {
    const char* name;
    std::optional<json> stored;
    json sent;
    bool overrideStored;
    json expected;  // the members looked at
  };
  // The opt-in changes only if it is sent with the current version, which then goes up by one:
  // with nothing stored, true with version 0 becomes version 1. With version 3 stored, false with
  // version 2 is dropped, and true with version 3 stays at 3 because the value is the same.
  const Row rows[] = {
      {"a flag once true stays true", Record({{"onboarding_win_mouse_completed", true}}),
       Record({{"onboarding_win_mouse_completed", false}}), false, {{"onboarding_win_mouse_completed", true}}},
      {"a sent flag is taken", std::nullopt, Record({{"windows_get_started_prompt_seen", true}}), false,
       {{"windows_get_started_prompt_seen", true}}},
      {"null keeps the stored value", Record({{"gdpr_acceptance_level", 2}}), Record({{"gdpr_acceptance_level", nullptr}}),
       false, {{"gdpr_acceptance_level", 2}}},
      {"a sent value replaces it", Record({{"gdpr_acceptance_level", 2}, {"segmentation_v2_use_at_work", "me"}}),
       Record({{"gdpr_acceptance_level", 1}}), false, {{"gdpr_acceptance_level", 1}, {"segmentation_v2_use_at_work", "me"}}},
      {"opting in on the current version counts it up", std::nullopt,
       Record({{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 0}}), false,
       {{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 1}}},
      {"a stale opt-in is ignored", Record({{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 3}}),
       Record({{"sync_enabled_beta", false}, {"sync_enabled_beta_version", 2}}), false,
       {{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 3}}},
      {"the same opt-in changes nothing", Record({{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 3}}),
       Record({{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 3}}), false,
       {{"sync_enabled_beta", true}, {"sync_enabled_beta_version", 3}}},
      {"an opt-in without version is ignored", Record({{"sync_enabled_beta", false}, {"sync_enabled_beta_version", 4}}),
       Record({{"sync_enabled_beta", true}}), false, {{"sync_enabled_beta", false}, {"sync_enabled_beta_version", 4}}},
      {"override replaces everything", Record({{"onboarding_win_mouse_completed", true}, {"gdpr_acceptance_level", 2}}),
       Record(json::object()), true, {{"onboarding_win_mouse_completed", false}, {"gdpr_acceptance_level", nullptr}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    json merged = AppPropertiesRecord::Merge(row.stored, row.sent, row.overrideStored);
    // The result has to hold the full set of members whatever was stored or sent, even if a row
    // looks at just one.
    EXPECT_EQ(merged.size(), AppPropertiesRecord::Empty().size());
    for (const auto& [name, value] : row.expected.items()) EXPECT_EQ(merged[name], value) << name;
  }
}

TEST(AppPropertiesRecordTest, NormalizeRefusesWrongKindsAndIgnoresUnknownMembers) {
  std::string error;
  // In order: not an object (twice), a number for a flag, a fraction, a number too large, a
  // negative version and a text that is too long.
  for (const json& bad : {json::array(), json("x"), json{{"onboarding_win_mouse_completed", 1}},
                          json{{"gdpr_acceptance_level", 1.5}}, json{{"gdpr_acceptance_level", 1LL << 40}},
                          json{{"sync_enabled_beta_version", -1}}, json{{"segmentation_v2_use_at_work", std::string(65, 'x')}}}) {
    EXPECT_FALSE(AppPropertiesRecord::Normalize(bad, error)) << bad.dump();
    EXPECT_FALSE(error.empty());
  }
  auto record = AppPropertiesRecord::Normalize({{"unknown", true}, {"segmentation_is_student_or_teacher", false}}, error);
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->contains("unknown"));
  EXPECT_EQ((*record)["segmentation_is_student_or_teacher"], false);
  // Members that were not sent are filled in, flags with false and others with null. In Merge
  // neither wipes out stored data: a stored true outlasts false, and null keeps the stored value.
  EXPECT_EQ((*record)["segmentation_work_web_completed"], false);
  EXPECT_EQ((*record)["segmentation_is_dfc_or_entrepreneur"], nullptr);
}

}  // namespace
}  // namespace Korvane::LocalServices
