/*
 * Defines the value types of the learn catalogue and the tables that name their enums and fields.
 * DashboardContentData holds the items; an item can carry an action and modal content, the latter
 * made of sections of sub-links that may have actions of their own. Foundation's JSON layer finds
 * the fields through the JsonRecord specialisations, and the EnumTable ones pair enumerators with
 * their names. PresentedOn comes from the list an item is placed in, and DoAction relies on it. A
 * field or enumerator added here has to be repeated in its table by hand.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "AppLogic/Foundation/Json.h"
#include "Core/EnumInfo.h"

namespace Korvane::Dashboard {

// The packaged learn-content catalogue. Every text is a key of the localization, never a display text.

struct DashboardLocalizableString {
  // Also used unlocalized: GetTrackingName and DoAction report this key as the link and course
  // name, so renaming a key changes the analytics names too.
  std::string OriginalString;

  // Looked up on each read.
  std::string LocalizedString() const;
};

struct LocalVideo {
  std::string BundleName;
  std::string VideoName;
};

struct DashboardAction {
  // DoAction switches over these four. A new one needs a case there and an entry in its EnumTable
  // below, with the array size and Last raised.
  enum class ActionType : std::int32_t { OnboardingTask = 0, Url = 1, OnlineVideo = 2, ModelingTask = 3 };

  // Decides which addresses DoAction reads: Url uses Url and WechatURL, OnlineVideo uses
  // YoutubeURL and YoukuURL, and the two task types use none. An action built without a type is an
  // OnboardingTask, so performing it asks for onboarding to restart.
  ActionType Type = ActionType::OnboardingTask;
  // May be empty: LaunchUri then returns without opening anything unless the alternative applies.
  // Other text has to be an absolute http or https address, or LaunchUri throws when it picks it.
  std::string Url;
  // alternative of Url for the China-specific language rule
  std::string WechatURL;
  std::string YoutubeURL;
  // alternative of YoutubeURL for the China-specific language rule
  std::string YoukuURL;
  std::string EmailAddress;
  // The type is qualified because the member has the same name and would hide it inside the
  // struct.
  std::optional<Dashboard::LocalVideo> LocalVideo;
};

// Text colours of a card; DashboardContentItem::ItemTheme.
enum class DashboardItemTheme : std::int32_t { Auto = 0, Dark = 1, Light = 2 };

struct DashboardModalHeaderContent {
  std::optional<DashboardLocalizableString> Title;
  std::optional<DashboardLocalizableString> Subtitle;
  std::string ImageName;
  std::optional<DashboardAction> Action;
  // not read from the file
  DashboardItemTheme Theme = DashboardItemTheme::Auto;
};

struct DashboardModalItem {
  enum class ItemType : std::int32_t { Gif = 0, Image = 1, Text = 2 };

  // GetTrackingName compares this key to find the section that holds the link, so it acts as the
  // link's identity within the card.
  std::optional<DashboardLocalizableString> Title;
  std::optional<DashboardLocalizableString> Subtitle;
  std::string ImageName;
  std::string GifName;
  bool PlayImageOverride = false;
  std::optional<DashboardAction> Action;

  // Computed from which names are filled, with the GIF first: GifName "a.gif" and ImageName
  // "a.png" give Gif, ImageName alone gives Image, neither gives Text. PlayImageOverride plays no
  // part.
  ItemType Type() const {
    if (!GifName.empty()) return ItemType::Gif;
    if (!ImageName.empty()) return ItemType::Image;
    return ItemType::Text;
  }
};

struct DashboardModalSectionContent {
  // A section without a title shows no header.
  std::optional<DashboardLocalizableString> Title;
  std::vector<DashboardModalItem> Items;
};

struct DashboardModalContent {
  // Carried only: the sub-links dialog shows the item itself on top.
  std::optional<DashboardModalHeaderContent> Header;
  std::vector<DashboardModalSectionContent> Sections;
};

struct DashboardContentItem {
  enum class ItemType : std::int32_t { Story = 0, Tutorial = 1, Workflow = 2 };
  using ItemTheme = DashboardItemTheme;
  // Unknown is the state before an item is placed in a list; DoAction turns this value into the
  // opened-from value of its video report.
  enum class ItemPresentedOn : std::int32_t { Unknown = 0, Courses = 1, RecentsWhatsNew = 2, Stories = 3, Workflows = 4 };
  // The numbers are part of the file format.
  enum class ItemId : std::int32_t {
    // Zero is also the default of Id, so an item whose id was never set looks like this one.
    ExtraCommunity = 0,
    ExtraCommunityChinese = 1,
    ExtraRedoTheBasicsEngineerRetailDemo = 2,
    ExtraRedoTheBasicsIndustrialDesigner = 3,
    NewUpdates1_iOS = 4,
    NewUpdates2_iOS = 5,
    NewUpdates3_iOS = 6,
    NewUpdates1_macOS = 7,
    NewUpdates2_macOS = 8,
    NewUpdates3_macOS = 9,
    NewUpdates1_Windows = 10,
    NewUpdates2_Windows = 11,
    NewUpdates3_Windows = 12,
    // The one id DoAction tests: with a ModelingTask action it yields LaunchBracketMountTutorial,
    // and any other id yields None.
    PostOnboardingVideoBracketMount = 13,
    ShowcaseDiskBrake = 14,
    StoryCaseStudy5 = 15,
    StoryConceptualSolidModelingForDesignTeams = 16,
    StoryDesigningConsumerProductPackaging = 17,
    StoryFoundationsOfCAD = 18,
    StoryHotRodCaseStudy6 = 19,
    StoryMovementForEVehicles = 20,
    StoryProtoEndOfArmTooling = 21,
    StoryWhitePaper = 22,
    TutorialBeginnersCourse1 = 23,
    TutorialBeginnersCourse2 = 24,
    TutorialBeginnersCourse3 = 25,
    TutorialBench = 26,
    TutorialBurjAlArab = 27,
    TutorialElectricmotor = 28,
    TutorialEarBuds = 29,
    TutorialKettle = 30,
    TutorialKitchenCabinet = 31,
    TutorialStylus = 32,
    TutorialToaster = 33,
    TutorialTorqueLimiter = 34,
    Workflow3DPrintingMetalAndComposites = 35,
    WorkflowCaseStudy1 = 36,
    WorkflowBasicRendering = 37,
    WorkflowCoatHangers = 38,
    WorkflowDesignForAdditiveManufacturing = 39,
    WorkflowFaceShield = 40,
    WorkflowFloorPlans = 41,
    WorkflowFurnitureDXF = 42,
    // Numbers do not follow the names here: case study 3 is 43, case study 2 is 46 and case study
    // 4 is 49. Sorting them would change what existing files mean.
    WorkflowCaseStudy3 = 43,
    WorkflowManufactureCustomFurniture = 44,
    WorkflowManufacturingFurniture = 45,
    WorkflowCaseStudy2 = 46,
    WorkflowRCJets = 47,
    WorkflowReverseEngineer = 48,
    WorkflowCaseStudy4 = 49,
    WorkflowSimplifyIndustrialDesign = 50,
    WorkflowSketchesFromMesh = 51,
    // The numbers run from 0 without a gap, so there are 53 ids; the next new one takes 53.
    WorkflowWaterPurification = 52,
  };

  struct ActionPresentation {
    Dashboard::DashboardAction DashboardAction;
  };
  // An empty tag: whoever receives it reads the sections from the item's ModalContent.
  struct ModalPresentation {};
  using IPresentation = std::variant<ActionPresentation, ModalPresentation>;

  ItemId Id = ItemId::ExtraCommunity;
  ItemType Type = ItemType::Story;
  ItemTheme Theme = ItemTheme::Auto;
  // Optional in the data, but DoAction throws std::invalid_argument without it, since its key is
  // the course name in the video report.
  std::optional<DashboardLocalizableString> Title;
  std::optional<DashboardLocalizableString> Subtitle;
  std::optional<DashboardLocalizableString> Attribute;
  std::string ImageName;
  std::optional<DashboardAction> Action;
  std::optional<DashboardModalContent> ModalContent;
  // The list the item was placed in; set by DashboardContentStore::Setup.
  ItemPresentedOn PresentedOn = ItemPresentedOn::Unknown;

  // A member-wise copy. The strings, vectors and optionals are held by value, so setting
  // PresentedOn on a clone leaves the source as it was.
  DashboardContentItem Clone() const;
  // Modal content wins over the action; none without either.
  std::optional<IPresentation> Presentation() const;
};

struct DashboardContentData {
  std::vector<DashboardContentItem> Items;
};

// What an item's action asks its caller to do.
enum class RequestedUIAction : std::int32_t { None = 0, LaunchBracketMountTutorial = 1, RestartOnboarding = 2, LaunchSublinkDialog = 3 };

}  // namespace Korvane::Dashboard

// Pairs each id with its name, spelled as the enumerator. A specialisation must be declared before
// code that would instantiate EnumTable for the same enum, so these belong in the header with the
// types.
template <>
struct Korvane::EnumTable<Korvane::Dashboard::DashboardContentItem::ItemId> {
  using E = Korvane::Dashboard::DashboardContentItem::ItemId;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.DashboardContentItem.ItemId";
  // The size is written out: too many entries do not compile, but too few leave value-initialised
  // ones at the end. The entries stand in numeric order, so index 13 holds the id numbered 13.
  static constexpr std::array<EnumMember<E>, 53> Members{{
      {E::ExtraCommunity, "ExtraCommunity"},
      {E::ExtraCommunityChinese, "ExtraCommunityChinese"},
      {E::ExtraRedoTheBasicsEngineerRetailDemo, "ExtraRedoTheBasicsEngineerRetailDemo"},
      {E::ExtraRedoTheBasicsIndustrialDesigner, "ExtraRedoTheBasicsIndustrialDesigner"},
      {E::NewUpdates1_iOS, "NewUpdates1_iOS"},
      {E::NewUpdates2_iOS, "NewUpdates2_iOS"},
      {E::NewUpdates3_iOS, "NewUpdates3_iOS"},
      {E::NewUpdates1_macOS, "NewUpdates1_macOS"},
      {E::NewUpdates2_macOS, "NewUpdates2_macOS"},
      {E::NewUpdates3_macOS, "NewUpdates3_macOS"},
      {E::NewUpdates1_Windows, "NewUpdates1_Windows"},
      {E::NewUpdates2_Windows, "NewUpdates2_Windows"},
      {E::NewUpdates3_Windows, "NewUpdates3_Windows"},
      {E::PostOnboardingVideoBracketMount, "PostOnboardingVideoBracketMount"},
      {E::ShowcaseDiskBrake, "ShowcaseDiskBrake"},
      {E::StoryCaseStudy5, "StoryCaseStudy5"},
      {E::StoryConceptualSolidModelingForDesignTeams, "StoryConceptualSolidModelingForDesignTeams"},
      {E::StoryDesigningConsumerProductPackaging, "StoryDesigningConsumerProductPackaging"},
      {E::StoryFoundationsOfCAD, "StoryFoundationsOfCAD"},
      {E::StoryHotRodCaseStudy6, "StoryHotRodCaseStudy6"},
      {E::StoryMovementForEVehicles, "StoryMovementForEVehicles"},
      {E::StoryProtoEndOfArmTooling, "StoryProtoEndOfArmTooling"},
      {E::StoryWhitePaper, "StoryWhitePaper"},
      {E::TutorialBeginnersCourse1, "TutorialBeginnersCourse1"},
      {E::TutorialBeginnersCourse2, "TutorialBeginnersCourse2"},
      {E::TutorialBeginnersCourse3, "TutorialBeginnersCourse3"},
      {E::TutorialBench, "TutorialBench"},
      {E::TutorialBurjAlArab, "TutorialBurjAlArab"},
      {E::TutorialElectricmotor, "TutorialElectricmotor"},
      {E::TutorialEarBuds, "TutorialEarBuds"},
      {E::TutorialKettle, "TutorialKettle"},
      {E::TutorialKitchenCabinet, "TutorialKitchenCabinet"},
      {E::TutorialStylus, "TutorialStylus"},
      {E::TutorialToaster, "TutorialToaster"},
      {E::TutorialTorqueLimiter, "TutorialTorqueLimiter"},
      {E::Workflow3DPrintingMetalAndComposites, "Workflow3DPrintingMetalAndComposites"},
      {E::WorkflowCaseStudy1, "WorkflowCaseStudy1"},
      {E::WorkflowBasicRendering, "WorkflowBasicRendering"},
      {E::WorkflowCoatHangers, "WorkflowCoatHangers"},
      {E::WorkflowDesignForAdditiveManufacturing, "WorkflowDesignForAdditiveManufacturing"},
      {E::WorkflowFaceShield, "WorkflowFaceShield"},
      {E::WorkflowFloorPlans, "WorkflowFloorPlans"},
      {E::WorkflowFurnitureDXF, "WorkflowFurnitureDXF"},
      {E::WorkflowCaseStudy3, "WorkflowCaseStudy3"},
      {E::WorkflowManufactureCustomFurniture, "WorkflowManufactureCustomFurniture"},
      {E::WorkflowManufacturingFurniture, "WorkflowManufacturingFurniture"},
      {E::WorkflowCaseStudy2, "WorkflowCaseStudy2"},
      {E::WorkflowRCJets, "WorkflowRCJets"},
      {E::WorkflowReverseEngineer, "WorkflowReverseEngineer"},
      {E::WorkflowCaseStudy4, "WorkflowCaseStudy4"},
      {E::WorkflowSimplifyIndustrialDesign, "WorkflowSimplifyIndustrialDesign"},
      {E::WorkflowSketchesFromMesh, "WorkflowSketchesFromMesh"},
      {E::WorkflowWaterPurification, "WorkflowWaterPurification"}}};
  static constexpr E Last = E::WorkflowWaterPurification;
};

// This ItemType is the card's. DashboardModalItem has another enum of that name, which is computed
// on demand and has no table here.
template <>
struct Korvane::EnumTable<Korvane::Dashboard::DashboardContentItem::ItemType> {
  using E = Korvane::Dashboard::DashboardContentItem::ItemType;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.DashboardContentItem.ItemType";
  static constexpr std::array<EnumMember<E>, 3> Members{{
      {E::Story, "Story"},
      {E::Tutorial, "Tutorial"},
      {E::Workflow, "Workflow"}}};
  static constexpr E Last = E::Workflow;
};

// ItemTheme is an alias, so this is also the table of DashboardItemTheme; a second specialisation
// under that name would be a redefinition.
template <>
struct Korvane::EnumTable<Korvane::Dashboard::DashboardContentItem::ItemTheme> {
  using E = Korvane::Dashboard::DashboardContentItem::ItemTheme;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.DashboardContentItem.ItemTheme";
  static constexpr std::array<EnumMember<E>, 3> Members{{
      {E::Auto, "Auto"},
      {E::Dark, "Dark"},
      {E::Light, "Light"}}};
  static constexpr E Last = E::Light;
};

template <>
struct Korvane::EnumTable<Korvane::Dashboard::DashboardContentItem::ItemPresentedOn> {
  using E = Korvane::Dashboard::DashboardContentItem::ItemPresentedOn;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.DashboardContentItem.ItemPresentedOn";
  static constexpr std::array<EnumMember<E>, 5> Members{{
      {E::Unknown, "Unknown"},
      {E::Courses, "Courses"},
      {E::RecentsWhatsNew, "RecentsWhatsNew"},
      {E::Stories, "Stories"},
      {E::Workflows, "Workflows"}}};
  static constexpr E Last = E::Workflows;
};

template <>
struct Korvane::EnumTable<Korvane::Dashboard::DashboardAction::ActionType> {
  using E = Korvane::Dashboard::DashboardAction::ActionType;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.DashboardAction.ActionType";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::OnboardingTask, "OnboardingTask"},
      {E::Url, "Url"},
      {E::OnlineVideo, "OnlineVideo"},
      {E::ModelingTask, "ModelingTask"}}};
  static constexpr E Last = E::ModelingTask;
};

// DoAction returns None, LaunchBracketMountTutorial or RestartOnboarding; LaunchSublinkDialog is
// not among its results.
template <>
struct Korvane::EnumTable<Korvane::Dashboard::RequestedUIAction> {
  using E = Korvane::Dashboard::RequestedUIAction;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.RequestedUIAction";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::None, "None"},
      {E::LaunchBracketMountTutorial, "LaunchBracketMountTutorial"},
      {E::RestartOnboarding, "RestartOnboarding"},
      {E::LaunchSublinkDialog, "LaunchSublinkDialog"}}};
  static constexpr E Last = E::LaunchSublinkDialog;
};


namespace Korvane::Foundation {

// Each JsonRecord ties JSON names to member pointers. The name strings are separate from the C++
// names, so a member can be renamed in code while the file keeps its spelling; a field left out of
// the tuple is unknown to the JSON layer.
template <>
struct JsonRecord<Dashboard::DashboardLocalizableString> {
  using T = Dashboard::DashboardLocalizableString;
  static constexpr auto Members = std::make_tuple(JsonMember{"OriginalString", &T::OriginalString});
};
template <>
struct JsonRecord<Dashboard::LocalVideo> {
  using T = Dashboard::LocalVideo;
  static constexpr auto Members = std::make_tuple(JsonMember{"BundleName", &T::BundleName}, JsonMember{"VideoName", &T::VideoName});
};
template <>
struct JsonRecord<Dashboard::DashboardAction> {
  using T = Dashboard::DashboardAction;
  // A tuple rather than an array, because JsonMember's type varies with the type of the member it
  // points to.
  static constexpr auto Members =
      std::make_tuple(JsonMember{"Type", &T::Type}, JsonMember{"Url", &T::Url}, JsonMember{"WechatURL", &T::WechatURL},
                      JsonMember{"YoutubeURL", &T::YoutubeURL}, JsonMember{"YoukuURL", &T::YoukuURL},
                      JsonMember{"EmailAddress", &T::EmailAddress}, JsonMember{"LocalVideo", &T::LocalVideo});
};
// Type() has no entry: it is worked out from GifName and ImageName after reading.
template <>
struct JsonRecord<Dashboard::DashboardModalItem> {
  using T = Dashboard::DashboardModalItem;
  static constexpr auto Members =
      std::make_tuple(JsonMember{"Title", &T::Title}, JsonMember{"Subtitle", &T::Subtitle}, JsonMember{"ImageName", &T::ImageName},
                      JsonMember{"GifName", &T::GifName}, JsonMember{"PlayImageOverride", &T::PlayImageOverride},
                      JsonMember{"Action", &T::Action});
};
// The records run from inner to outer types, so this one follows the sub-links it contains.
template <>
struct JsonRecord<Dashboard::DashboardModalSectionContent> {
  using T = Dashboard::DashboardModalSectionContent;
  static constexpr auto Members = std::make_tuple(JsonMember{"Title", &T::Title}, JsonMember{"Items", &T::Items});
};
template <>
struct JsonRecord<Dashboard::DashboardModalHeaderContent> {
  using T = Dashboard::DashboardModalHeaderContent;
  // Theme is not part of the file.
  static constexpr auto Members = std::make_tuple(JsonMember{"Title", &T::Title}, JsonMember{"Subtitle", &T::Subtitle},
                                                  JsonMember{"ImageName", &T::ImageName}, JsonMember{"Action", &T::Action});
};
template <>
struct JsonRecord<Dashboard::DashboardModalContent> {
  using T = Dashboard::DashboardModalContent;
  static constexpr auto Members = std::make_tuple(JsonMember{"Header", &T::Header}, JsonMember{"Sections", &T::Sections});
};
template <>
struct JsonRecord<Dashboard::DashboardContentItem> {
  using T = Dashboard::DashboardContentItem;
  // PresentedOn is listed as well, while its working value comes from the list the item is placed
  // in.
  static constexpr auto Members =
      std::make_tuple(JsonMember{"Id", &T::Id}, JsonMember{"Type", &T::Type}, JsonMember{"Theme", &T::Theme},
                      JsonMember{"Title", &T::Title}, JsonMember{"Subtitle", &T::Subtitle}, JsonMember{"Attribute", &T::Attribute},
                      JsonMember{"ImageName", &T::ImageName}, JsonMember{"Action", &T::Action},
                      JsonMember{"ModalContent", &T::ModalContent}, JsonMember{"PresentedOn", &T::PresentedOn});
};
// Names the top-level array, through which the records above are reached.
template <>
struct JsonRecord<Dashboard::DashboardContentData> {
  using T = Dashboard::DashboardContentData;
  static constexpr auto Members = std::make_tuple(JsonMember{"Items", &T::Items});
};

}  // namespace Korvane::Foundation
