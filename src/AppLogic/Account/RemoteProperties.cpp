/*
 * Keeps the onboarding values and the sync switch in step between local settings, observable
 * objects in memory and the user service. A key table drives the reading and writing of onboarding
 * values; the switch is a value with a version in a separate user store. A change on a current
 * object raises a notification, whose handler stores it and then requests a push. A server copy
 * takes the other way: it is merged into a fresh object that is stored and installed before anyone
 * listens to it, so merged onboarding values cause no push of their own.
 */
#include "AppLogic/Account/RemoteProperties.h"

#include <array>
#include <type_traits>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Account {

namespace {

using Data = Account::OnboardingFlowData;
using Settings = Preferences::ILocalApplicationSettings;

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Picks the settings reader from the property's type at compile time. A type other than bool has
// to be an optional, whose value_type names the stored type.
template <typename T>
T ReadKey(const Settings& settings, const char* key) {
  if constexpr (std::is_same_v<T, bool>) {
    // A missing flag reads as false, the same as one that was never set.
    return Preferences::GetValueOrDefault<bool>(settings, key, false);
  } else {
    using V = typename T::value_type;
    if constexpr (std::is_enum_v<V>)
      return Preferences::GetEnumByDescription<V>(settings, key);
    else
      return Preferences::GetValue<V>(settings, key);
  }
}

// Counterpart of ReadKey and bound to the same forms: enumerations are written as description
// texts because ReadKey looks them up by description.
template <typename T>
void WriteKey(Settings& settings, const char* key, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    Preferences::SetValue<bool>(settings, key, value);
  } else {
    using V = typename T::value_type;
    if constexpr (std::is_enum_v<V>)
      Preferences::SetEnum<V>(settings, key, value, Preferences::EnumTextForm::Description);
    else
      Preferences::SetValue<V>(settings, key, value);
  }
}

// One onboarding flag and its local key. `property` is the notifying property's name; none for
// the flags that are set without notification.
struct OnboardingKey {
  const char* property;
  const char* key;
  // Plain function pointers, which keep the differing property types out of the table: each
  // function already knows its own type and member.
  void (*read)(const Settings&, const char*, Data&);
  void (*write)(Settings&, const char*, const Data&);
};

// Makes a table entry from a getter and setter. Both are template arguments, not captures, so the
// lambdas convert to function pointers. The getter's return type selects the stored form:
// DidCompleteWinMouseTutorial gives bool, GDPRAcceptanceLevel an optional integer.
template <auto Get, auto Set>
constexpr OnboardingKey Notified(const char* property, const char* key) {
  using T = std::remove_cvref_t<std::invoke_result_t<decltype(Get), const Data&>>;
  return {property, key, [](const Settings& s, const char* k, Data& d) { (d.*Set)(ReadKey<T>(s, k)); },
          [](Settings& s, const char* k, const Data& d) { WriteKey<T>(s, k, (d.*Get)()); }};
}

template <bool Data::*Field>
constexpr OnboardingKey Plain(const char* key) {
  // The null property name keeps such an entry out of the lookup by name, while whole-record reads
  // and writes still include it.
  return {nullptr, key, [](const Settings& s, const char* k, Data& d) { d.*Field = ReadKey<bool>(s, k); },
          [](Settings& s, const char* k, const Data& d) { WriteKey<bool>(s, k, d.*Field); }};
}

// In the order the merge writes them.
const std::array<OnboardingKey, 20> kOnboardingKeys{{
    Notified<&Data::GDPRAcceptanceLevel, &Data::SetGDPRAcceptanceLevel>("GDPRAcceptanceLevel",
                                                                        "onboarding.gdprAcceptanceLevel"),
    Plain<&Data::HasSeenIOSGetStartedPrompt>("onboarding.seenGetStartedDialog.iOS"),
    Plain<&Data::HasSeenMacOSGetStartedPrompt>("onboarding.seenGetStartedDialog.macOS"),
    Notified<&Data::HasSeenWinGetStartedPrompt, &Data::SetHasSeenWinGetStartedPrompt>("HasSeenWinGetStartedPrompt",
                                                                                      "onboarding.seenGetStartedDialog"),
    Plain<&Data::DidCompleteIOSPencilTutorial>("onboarding.pencilFlowFinished.iOS"),
    Notified<&Data::DidCompleteWinPencilTutorial, &Data::SetDidCompleteWinPencilTutorial>(
        "DidCompleteWinPencilTutorial", "onboarding.pencilFlowFinished"),
    Plain<&Data::DidCompleteIOSMouseTutorial>("onboarding.mouseFlowFinished.iOS"),
    Plain<&Data::DidCompleteMacOSMouseTutorial>("onboarding.mouseFlowFinished.macOS"),
    Notified<&Data::DidCompleteWinMouseTutorial, &Data::SetDidCompleteWinMouseTutorial>("DidCompleteWinMouseTutorial",
                                                                                        "onboarding.mouseFlowFinished"),
    Plain<&Data::DidCompleteIOSTrackpadTutorial>("onboarding.trackPadFlowFinished.iOS"),
    Plain<&Data::DidCompleteMacOSTrackpadTutorial>("onboarding.trackPadFlowFinished.macOS"),
    Notified<&Data::DidCompleteWinTrackpadTutorial, &Data::SetDidCompleteWinTrackpadTutorial>(
        "DidCompleteWinTrackpadTutorial", "onboarding.touchPadFlowFinished"),
    Notified<&Data::DidCompleteWinWacomTutorial, &Data::SetDidCompleteWinWacomTutorial>("DidCompleteWinWacomTutorial",
                                                                                        "onboarding.wacomFlowFinished"),
    Notified<&Data::IsStudentOrTeacher, &Data::SetIsStudentOrTeacher>("IsStudentOrTeacher",
                                                                      "onboarding.studentOrTeacher"),
    Notified<&Data::DidCompleteWorkSurvey, &Data::SetDidCompleteWorkSurvey>("DidCompleteWorkSurvey",
                                                                            "onboarding.workSurveyFinished"),
    Notified<&Data::SegmentationV2DownloadIntent, &Data::SetSegmentationV2DownloadIntent>(
        "SegmentationV2DownloadIntent", "onboarding.segmentationV2DownloadIntent"),
    Notified<&Data::SegmentationV2UseAtWork, &Data::SetSegmentationV2UseAtWork>("SegmentationV2UseAtWork",
                                                                                "onboarding.segmentationV2UseAtWork"),
    Notified<&Data::SegmentationV2CompanyDesign, &Data::SetSegmentationV2CompanyDesign>(
        "SegmentationV2CompanyDesign", "onboarding.segmentationV2CompanyDesign"),
    Notified<&Data::SegmentationV2FinishedAt, &Data::SetSegmentationV2FinishedAt>("SegmentationV2FinishedAt",
                                                                                  "onboarding.segmentationV2FinishedAt"),
    Notified<&Data::SegmentationV2ProgressiveProfilingFinishedAt, &Data::SetSegmentationV2ProgressiveProfilingFinishedAt>(
        "SegmentationV2ProgressiveProfilingFinishedAt", "onboarding.segmentationV2ProgressiveProfilingFinishedAt"),
}};

// The manager is taken by value, so the coroutine holds a share in it until the sync has finished,
// even if the caller lets go earlier.
Task<void> SyncAndForget(std::shared_ptr<AccountManager> manager) {
  auto syncing = manager->SyncAppProperties();
  co_await syncing;
}

// The current properties and the store they were made over.
struct CurrentProperties {
  std::shared_ptr<RemoteProperties> properties;
  std::shared_ptr<Preferences::ILocalApplicationSettings> store;
  // A replaced user store is handed to the existing object, so pointers given out by Current()
  // stay in use. The subscriptions capture this, so the struct must keep its address. Declared
  // last, they are destroyed before the properties they reach.
  Subscription userSettingsChanged = Preferences::UserPreferences::LocalUserSettingsChanged().Subscribe(
      [this](std::shared_ptr<Preferences::ILocalApplicationSettings> settings) {
        // The subscriptions are live before Current() has made an object, so there may be nothing
        // to update yet.
        if (properties) properties->SetLocalUserSettings(std::move(settings));
      });
  Subscription clearing = Preferences::UserPreferences::Clearing().Subscribe([this] {
    if (properties) properties->Clear();
  });
};

// A function-local static, so the subscriptions above are made on first use and not during program
// start-up, and the slot never moves.
CurrentProperties& CurrentSlot() {
  static CurrentProperties current;
  return current;
}

// Tests for presence, not for the value: server 2 with local 1 gives 2, an empty server value with
// local 1 gives 1, and a server false beats a local true.
template <typename T>
std::optional<T> ServerOr(const std::optional<T>& server, const std::optional<T>& local) {
  return server ? server : local;
}

}  // namespace

// The local store must not be null, as Load reads from it at once. No user store is set yet, so
// the sync switch starts from the default pair until SetLocalUserSettings is called.
RemoteProperties::RemoteProperties(std::shared_ptr<Preferences::ILocalApplicationSettings> localSettings,
                                   SyncAppPropertiesRequest syncAppProperties)
    : _localSettings(std::move(localSettings)), _syncAppProperties(std::move(syncAppProperties)) {
  Load();
}

// Returns null until the preferences are initialized. Afterwards the same object is returned as
// long as the local store is the same one.
std::shared_ptr<RemoteProperties> RemoteProperties::Current() {
  using Preferences::UserPreferences;
  if (!UserPreferences::IsInitialized()) return nullptr;
  auto& current = CurrentSlot();
  // Stores are compared by identity, not content. A different store means a new object, and
  // holders of the previous one keep an object tied to the old store.
  if (auto store = UserPreferences::LocalSettings(); store != current.store) {
    current.store = store;
    current.properties = std::make_shared<RemoteProperties>(store);
    // Reloads the new object, this time with the stored sync switch.
    current.properties->SetLocalUserSettings(UserPreferences::LocalUserSettings());
  }
  return current.properties;
}

#if KORVANE_INTERNAL_BUILD
void RemoteProperties::SetCurrentForTesting(std::shared_ptr<RemoteProperties> remoteProperties) {
  // Clearing lets go of the store too, so a reset holds no settings file open.
  auto& current = CurrentSlot();
  // Remembering the present store makes the comparison in Current() find no difference; otherwise
  // the next call would replace the object set here.
  current.store = remoteProperties ? Preferences::UserPreferences::LocalSettings() : nullptr;
  current.properties = std::move(remoteProperties);
}
#endif

// Takes over an object that is already filled and listens to it only from then on, so filling it
// causes no writes or pushes.
void RemoteProperties::SetOnboardingData(std::shared_ptr<Data> data) {
  _latestOnboardingData = std::move(data);
  _onboardingSubscription = _latestOnboardingData->PropertyChanged.Subscribe(
      [this](const std::string& name) { OnOnboardingPropertyChanged(name); });
}

void RemoteProperties::SetSyncData(std::shared_ptr<Account::SyncData> data) {
  _latestSyncData = std::move(data);
  _syncSubscription =
      _latestSyncData->PropertyChanged.Subscribe([this](const std::string& name) { OnSyncPropertyChanged(name); });
}

// Goes through the notifying setters too, but nobody has subscribed to the new object yet.
std::shared_ptr<Data> RemoteProperties::ReadOnboardingData() const {
  auto data = std::make_shared<Data>();
  for (const auto& entry : kOnboardingKeys) entry.read(*_localSettings, entry.key, *data);
  return data;
}

// Writes the keys straight from the given object without requesting a push.
void RemoteProperties::WriteOnboardingData(const Data& data) {
  for (const auto& entry : kOnboardingKeys) entry.write(*_localSettings, entry.key, data);
}

// Without a user store the answer is the default pair; with one, missing keys read as false and
// version 0.
Preferences::VersionedValue<bool> RemoteProperties::SyncEnabledVersionedValue() const {
  if (!_localUserSettings) return {};
  return {Preferences::GetValueOrDefault<bool>(*_localUserSettings, kSyncIsEnabledKey, false),
          Preferences::GetValueOrDefault<std::int64_t>(*_localUserSettings, kSyncIsEnabledVersionKey, 0)};
}

// Does nothing without a user store. The event follows the value alone: going from {true, 1} to
// {true, 2} stores the new version but raises nothing.
void RemoteProperties::StoreSyncEnabledVersionedValue(Preferences::VersionedValue<bool> value) {
  if (!_localUserSettings) return;
  // Read before the writes below, which would overwrite the value to compare with.
  bool old = SyncEnabledVersionedValue().Value;
  Preferences::SetValue<bool>(*_localUserSettings, kSyncIsEnabledKey, value.Value);
  Preferences::SetValue<std::int64_t>(*_localUserSettings, kSyncIsEnabledVersionKey, value.Version);
  if (old != value.Value) IsSyncEnabledChanged.Raise(value.Value);
}

// Compares the stored switch across the exchange of stores: moving from no store to one that holds
// true raises the event with true, while two stores that both hold true raise nothing.
void RemoteProperties::SetLocalUserSettings(std::shared_ptr<Preferences::ILocalApplicationSettings> localUserSettings) {
  bool old = SyncEnabledVersionedValue().Value;
  _localUserSettings = std::move(localUserSettings);
  // Comes before the event, so a handler that asks this object for its data gets what the new
  // store holds.
  Load();
  bool now = SyncEnabledVersionedValue().Value;
  if (old != now) IsSyncEnabledChanged.Raise(now);
}

// Changes only the in-memory object. Storing, raising IsSyncEnabledChanged and pushing follow from
// OnSyncPropertyChanged, so this must not store the value itself.
void RemoteProperties::SetIsSyncEnabled(bool value) {
  _latestSyncData->SetIsEnabled({value, _latestSyncData->IsEnabled().Version});
}

// True for the pair {true, 1} alone; {false, 1} and {true, 3} both give false.
bool RemoteProperties::IsSyncEnableForTheFirstTime() const {
  auto pair = _latestSyncData->IsEnabled();
  return pair.Value && pair.Version == 1;
}

// Builds the outgoing record from memory, not from the stores, so it includes flags that were set
// without notification.
AppProperties RemoteProperties::AsAppProperties() const {
  const Data& d = *_latestOnboardingData;
  AppProperties p;
  p.OnboardingIOSPencilCompleted = d.DidCompleteIOSPencilTutorial;
  p.OnboardingIOSTrackpadCompleted = d.DidCompleteIOSTrackpadTutorial;
  p.OnboardingIOSMouseCompleted = d.DidCompleteIOSMouseTutorial;
  p.OnboardingMacOSTrackpadCompleted = d.DidCompleteMacOSTrackpadTutorial;
  p.OnboardingMacOSMouseCompleted = d.DidCompleteMacOSMouseTutorial;
  p.OnboardingWinPencilCompleted = d.DidCompleteWinPencilTutorial();
  p.OnboardingWinTrackpadCompleted = d.DidCompleteWinTrackpadTutorial();
  p.OnboardingWinMouseCompleted = d.DidCompleteWinMouseTutorial();
  p.OnboardingWinWacomCompleted = d.DidCompleteWinWacomTutorial();
  p.GDPRAcceptanceLevel = d.GDPRAcceptanceLevel();
  p.SegmentationIsStudentOrTeacher = d.IsStudentOrTeacher();
  p.SegmentationWorkCompleted = d.DidCompleteWorkSurvey();
  p.GetStartedPromptSeenIOS = d.HasSeenIOSGetStartedPrompt;
  p.GetStartedPromptSeenMacOS = d.HasSeenMacOSGetStartedPrompt;
  p.GetStartedPromptSeenWin = d.HasSeenWinGetStartedPrompt();
  // The switch and its version are both filled in, so a receiver gets the complete pair even when
  // it is off.
  p.IsSyncEnabled = _latestSyncData->IsEnabled().Value;
  p.IsSyncEnabled_Version = _latestSyncData->IsEnabled().Version;
  p.SegmentationV2DownloadIntent = d.SegmentationV2DownloadIntent();
  p.SegmentationV2UseAtWork = d.SegmentationV2UseAtWork();
  p.SegmentationV2CompanyDesign = d.SegmentationV2CompanyDesign();
  p.SegmentationV2FinishedAt = d.SegmentationV2FinishedAt();
  p.SegmentationV2ProgressiveProfilingFinishedAt = d.SegmentationV2ProgressiveProfilingFinishedAt();
  return p;
}

// Replaces both objects instead of updating them, so a pointer obtained earlier does not follow
// the reload. It also drops in-memory values that were never stored.
void RemoteProperties::Load() {
  SetOnboardingData(ReadOnboardingData());
  SetSyncData(std::make_shared<Account::SyncData>(SyncEnabledVersionedValue()));
}

// Resets the stores first and then reloads from them; in the reverse order memory would keep the
// old values. The onboarding defaults are written directly, so clearing them does not go through
// the change handler.
void RemoteProperties::Clear() {
  WriteOnboardingData(Data());
  StoreSyncEnabledVersionedValue({false, 0});
  Load();
}

// Merges a server copy into the local state. Flags only ever gain: server false with local true
// stays true, and so does the opposite case. Optional values follow the server where it has one.
void RemoteProperties::UpdateFromAppProperties(const AppProperties& s) {
  // Refers into the object that SetOnboardingData replaces further down, so it must not be used
  // after that call.
  const Data& c = *_latestOnboardingData;
  // A separate object nobody listens to yet; the setters below would otherwise write and push once
  // for each changed property.
  auto m = std::make_shared<Data>();
  m->DidCompleteIOSPencilTutorial = s.OnboardingIOSPencilCompleted || c.DidCompleteIOSPencilTutorial;
  m->DidCompleteIOSTrackpadTutorial = s.OnboardingIOSTrackpadCompleted || c.DidCompleteIOSTrackpadTutorial;
  m->DidCompleteIOSMouseTutorial = s.OnboardingIOSMouseCompleted || c.DidCompleteIOSMouseTutorial;
  m->DidCompleteMacOSTrackpadTutorial = s.OnboardingMacOSTrackpadCompleted || c.DidCompleteMacOSTrackpadTutorial;
  m->DidCompleteMacOSMouseTutorial = s.OnboardingMacOSMouseCompleted || c.DidCompleteMacOSMouseTutorial;
  m->SetDidCompleteWinPencilTutorial(s.OnboardingWinPencilCompleted || c.DidCompleteWinPencilTutorial());
  m->SetDidCompleteWinTrackpadTutorial(s.OnboardingWinTrackpadCompleted || c.DidCompleteWinTrackpadTutorial());
  m->SetDidCompleteWinMouseTutorial(s.OnboardingWinMouseCompleted || c.DidCompleteWinMouseTutorial());
  m->SetDidCompleteWinWacomTutorial(s.OnboardingWinWacomCompleted || c.DidCompleteWinWacomTutorial());
  m->SetGDPRAcceptanceLevel(ServerOr(s.GDPRAcceptanceLevel, c.GDPRAcceptanceLevel()));
  m->SetIsStudentOrTeacher(ServerOr(s.SegmentationIsStudentOrTeacher, c.IsStudentOrTeacher()));
  m->SetDidCompleteWorkSurvey(s.SegmentationWorkCompleted || c.DidCompleteWorkSurvey());
  m->DidCompleteWebWorkSurvey = s.SegmentationWorkWebCompleted || c.DidCompleteWebWorkSurvey;
  m->HasSeenIOSGetStartedPrompt = s.GetStartedPromptSeenIOS || c.HasSeenIOSGetStartedPrompt;
  m->HasSeenMacOSGetStartedPrompt = s.GetStartedPromptSeenMacOS || c.HasSeenMacOSGetStartedPrompt;
  m->SetHasSeenWinGetStartedPrompt(s.GetStartedPromptSeenWin || c.HasSeenWinGetStartedPrompt());
  m->SetSegmentationV2DownloadIntent(ServerOr(s.SegmentationV2DownloadIntent, c.SegmentationV2DownloadIntent()));
  m->SetSegmentationV2UseAtWork(ServerOr(s.SegmentationV2UseAtWork, c.SegmentationV2UseAtWork()));
  m->SetSegmentationV2CompanyDesign(ServerOr(s.SegmentationV2CompanyDesign, c.SegmentationV2CompanyDesign()));
  m->SetSegmentationV2FinishedAt(ServerOr(s.SegmentationV2FinishedAt, c.SegmentationV2FinishedAt()));
  m->SetSegmentationV2ProgressiveProfilingFinishedAt(
      ServerOr(s.SegmentationV2ProgressiveProfilingFinishedAt, c.SegmentationV2ProgressiveProfilingFinishedAt()));

  // Stored before the move on the next line empties the pointer. The whole record is written, as
  // no change handler runs for it.
  WriteOnboardingData(*m);
  SetOnboardingData(std::move(m));

  // A value without its version, or the reverse, is ignored. The pair is set on the live object,
  // so a change it reports is handled like one made locally.
  if (s.IsSyncEnabled && s.IsSyncEnabled_Version)
    _latestSyncData->SetIsEnabled({*s.IsSyncEnabled, *s.IsSyncEnabled_Version});
}

// An injected request comes first, then the account manager; with neither, a finished task lets
// the caller await without a special case.
Task<void> RemoteProperties::PushAppProperties() {
  if (_syncAppProperties) return _syncAppProperties();
  if (auto manager = AccountManager::Instance()) return SyncAndForget(manager);
  return Task<void>::CompletedTask();
}

// The handlers below are not awaited by anyone: a failed store or push is reported, never
// left to end the process.
FireAndForget RemoteProperties::OnOnboardingPropertyChanged(std::string propertyName) {
  try {
    const OnboardingKey* changed = nullptr;
    // The null test must come first: comparing a std::string with a null pointer is undefined. The
    // names in the table are distinct, so at most one entry matches.
    for (const auto& entry : kOnboardingKeys)
      if (entry.property && propertyName == entry.property) changed = &entry;
    if (!changed) co_return;
    // Written before the push, so the change is kept locally even if the push fails.
    changed->write(*_localSettings, changed->key, *_latestOnboardingData);
    co_await PushAppProperties();
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

// Stores each reported pair but pushes only when the switch itself changed: {true, 3} to {true, 4}
// updates the stored version and sends nothing.
FireAndForget RemoteProperties::OnSyncPropertyChanged(std::string propertyName) {
  try {
    if (propertyName != "IsEnabled") co_return;
    auto now = _latestSyncData->IsEnabled();
    // Must be read before the store call below, after which the old and new values would be equal
    // and no push would happen.
    auto old = SyncEnabledVersionedValue();
    StoreSyncEnabledVersionedValue(now);
    if (now.Value != old.Value) co_await PushAppProperties();
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

}  // namespace Korvane::Account
