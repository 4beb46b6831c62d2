/*
 * Holds the onboarding state in memory as an object that can be observed. Setters pass the field,
 * the new value and a property name to SetProperty; RemoteProperties listens for that name, writes
 * the matching local key and asks for a push to the user service. The public fields bypass this
 * path. When a server copy arrives, RemoteProperties fills a new object and puts it in place of
 * the old one, so an observer of the old object does not see the merged values.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Account/SurveyAnswers.h"
#include "Core/DateTimeOffset.h"

namespace Korvane::Account {

// The signed-in user's onboarding flags. The flags of this edition notify changes; those of the
// other editions (and the web survey) are plain values, written only when the record is rebuilt
// from the server copy.
class OnboardingFlowData : public Foundation::BindableBase {
public:
  std::optional<std::int32_t> GDPRAcceptanceLevel() const { return _gdprAcceptanceLevel; }
  // The name text is a contract with the key table in RemoteProperties.cpp. A change reported as
  // "GDPRAcceptanceLevel" is written to "onboarding.gdprAcceptanceLevel"; a name the table lacks
  // is ignored there, so renaming one side alone stops the value from being saved.
  void SetGDPRAcceptanceLevel(std::optional<std::int32_t> v) { SetProperty(_gdprAcceptanceLevel, v, "GDPRAcceptanceLevel"); }
  bool DidCompleteWinPencilTutorial() const { return _didCompleteWinPencilTutorial; }
  void SetDidCompleteWinPencilTutorial(bool v) { SetProperty(_didCompleteWinPencilTutorial, v, "DidCompleteWinPencilTutorial"); }
  bool DidCompleteWinMouseTutorial() const { return _didCompleteWinMouseTutorial; }
  void SetDidCompleteWinMouseTutorial(bool v) { SetProperty(_didCompleteWinMouseTutorial, v, "DidCompleteWinMouseTutorial"); }
  bool DidCompleteWinTrackpadTutorial() const { return _didCompleteWinTrackpadTutorial; }
  void SetDidCompleteWinTrackpadTutorial(bool v) {
    SetProperty(_didCompleteWinTrackpadTutorial, v, "DidCompleteWinTrackpadTutorial");
  }
  bool DidCompleteWinWacomTutorial() const { return _didCompleteWinWacomTutorial; }
  void SetDidCompleteWinWacomTutorial(bool v) { SetProperty(_didCompleteWinWacomTutorial, v, "DidCompleteWinWacomTutorial"); }
  bool DidCompleteWorkSurvey() const { return _didCompleteWorkSurvey; }
  void SetDidCompleteWorkSurvey(bool v) { SetProperty(_didCompleteWorkSurvey, v, "DidCompleteWorkSurvey"); }
  // Empty means the question has not been answered, which differs from an answered false; both the
  // merge and the server record keep the two apart.
  std::optional<bool> IsStudentOrTeacher() const { return _isStudentOrTeacher; }
  void SetIsStudentOrTeacher(std::optional<bool> v) { SetProperty(_isStudentOrTeacher, v, "IsStudentOrTeacher"); }
  bool HasSeenWinGetStartedPrompt() const { return _hasSeenWinGetStartedPrompt; }
  void SetHasSeenWinGetStartedPrompt(bool v) { SetProperty(_hasSeenWinGetStartedPrompt, v, "HasSeenWinGetStartedPrompt"); }
  std::optional<SurveyAppUsageAnswers> SegmentationV2DownloadIntent() const { return _segmentationV2DownloadIntent; }
  // Kept locally as the member's description text, not its number, so changing a description makes
  // texts stored earlier unrecognizable.
  void SetSegmentationV2DownloadIntent(std::optional<SurveyAppUsageAnswers> v) {
    SetProperty(_segmentationV2DownloadIntent, v, "SegmentationV2DownloadIntent");
  }
  std::optional<SurveyWork3DUsageAnswers> SegmentationV2UseAtWork() const { return _segmentationV2UseAtWork; }
  void SetSegmentationV2UseAtWork(std::optional<SurveyWork3DUsageAnswers> v) {
    SetProperty(_segmentationV2UseAtWork, v, "SegmentationV2UseAtWork");
  }
  std::optional<SurveyCompanyScopeAnswers> SegmentationV2CompanyDesign() const { return _segmentationV2CompanyDesign; }
  void SetSegmentationV2CompanyDesign(std::optional<SurveyCompanyScopeAnswers> v) {
    SetProperty(_segmentationV2CompanyDesign, v, "SegmentationV2CompanyDesign");
  }
  std::optional<DateTimeOffset> SegmentationV2FinishedAt() const { return _segmentationV2FinishedAt; }
  void SetSegmentationV2FinishedAt(std::optional<DateTimeOffset> v) {
    SetProperty(_segmentationV2FinishedAt, v, "SegmentationV2FinishedAt");
  }
  std::optional<DateTimeOffset> SegmentationV2ProgressiveProfilingFinishedAt() const {
    return _segmentationV2ProgressiveProfilingFinishedAt;
  }
  void SetSegmentationV2ProgressiveProfilingFinishedAt(std::optional<DateTimeOffset> v) {
    SetProperty(_segmentationV2ProgressiveProfilingFinishedAt, v, "SegmentationV2ProgressiveProfilingFinishedAt");
  }

  // Set without notification.
  bool DidCompleteIOSPencilTutorial = false;
  // Assigning this on the current object changes memory alone: no key is written and no push is
  // requested. The next merge ORs it into the new record, which is then stored.
  bool DidCompleteIOSMouseTutorial = false;
  bool DidCompleteIOSTrackpadTutorial = false;
  bool DidCompleteMacOSMouseTutorial = false;
  bool DidCompleteMacOSTrackpadTutorial = false;
  bool DidCompleteWebWorkSurvey = false;
  bool HasSeenIOSGetStartedPrompt = false;
  bool HasSeenMacOSGetStartedPrompt = false;

private:
  // The initial values of these fields are also the cleared state: RemoteProperties::Clear writes
  // a default-constructed object over the stored keys. A different default here would change what
  // clearing leaves behind.
  std::optional<std::int32_t> _gdprAcceptanceLevel;
  bool _didCompleteWinPencilTutorial = false;
  bool _didCompleteWinMouseTutorial = false;
  bool _didCompleteWinTrackpadTutorial = false;
  bool _didCompleteWinWacomTutorial = false;
  bool _didCompleteWorkSurvey = false;
  std::optional<bool> _isStudentOrTeacher;
  bool _hasSeenWinGetStartedPrompt = false;
  std::optional<SurveyAppUsageAnswers> _segmentationV2DownloadIntent;
  std::optional<SurveyWork3DUsageAnswers> _segmentationV2UseAtWork;
  std::optional<SurveyCompanyScopeAnswers> _segmentationV2CompanyDesign;
  std::optional<DateTimeOffset> _segmentationV2FinishedAt;
  std::optional<DateTimeOffset> _segmentationV2ProgressiveProfilingFinishedAt;
};

}  // namespace Korvane::Account
