#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/EnumImageType.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleType.h"
#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay::InfoBubble {

// An icon as its asset key and how its files are composed; the view makes its themed image of it.
struct InfoBubbleIcon {
  std::string ImageKey;
  Foundation::EnumImageType ImageType = Foundation::EnumImageType::DarkLight;
  friend bool operator==(const InfoBubbleIcon&, const InfoBubbleIcon&) = default;
};

// One bubble. Records do not change once built (but for the zebra direction) and raise nothing.
class InfoBubbleData {
public:
  virtual ~InfoBubbleData() = default;

  InfoBubbleType Type() const { return _type; }
  // How long the bubble stays once accepted; none: until it is removed.
  const std::optional<std::chrono::milliseconds>& PresentationDuration() const { return _presentationDuration; }
  bool IsTimed() const { return _presentationDuration.has_value(); }

  // Same class, same type, same texts; callbacks and durations take no part. A record without a
  // rule of its own is equal only to itself.
  virtual bool Equals(const InfoBubbleData& other) const { return this == &other; }
  virtual std::size_t GetHashCode() const;

protected:
  InfoBubbleData(InfoBubbleType type, std::optional<std::chrono::milliseconds> presentationDuration)
      : _type(type), _presentationDuration(presentationDuration) {}
  InfoBubbleData(const InfoBubbleData&) = default;

private:
  InfoBubbleType _type;
  std::optional<std::chrono::milliseconds> _presentationDuration;
};

using InfoBubbleDataPtr = std::shared_ptr<InfoBubbleData>;

// The bubbles that show one message.
class MessageBubbleData : public InfoBubbleData {
public:
  const std::string& Message() const { return _message; }
  bool Equals(const InfoBubbleData& other) const override;
  std::size_t GetHashCode() const override;

protected:
  MessageBubbleData(InfoBubbleType type, std::optional<std::chrono::milliseconds> duration, std::string message)
      : InfoBubbleData(type, duration), _message(std::move(message)) {}

private:
  std::string _message;
};

class OnboardingBubbleData : public MessageBubbleData {
public:
  explicit OnboardingBubbleData(std::string message)
      : MessageBubbleData(InfoBubbleType::Onboarding, std::nullopt, std::move(message)) {}
};

class ErrorBubbleData : public MessageBubbleData {
public:
  explicit ErrorBubbleData(std::string errorMessage, std::optional<std::chrono::milliseconds> showDuration = std::nullopt);
};

class FeedbackBubbleData : public MessageBubbleData {
public:
  explicit FeedbackBubbleData(std::string feedbackMessage,
                              std::optional<std::chrono::milliseconds> showDuration = std::nullopt)
      : MessageBubbleData(InfoBubbleType::Feedback,
                          showDuration.value_or(InfoBubbleTypeHelpers::FeedbackPresentationDurationMs),
                          std::move(feedbackMessage)) {}
};

// An alert whose producer hears once when it leaves: removed, replaced, expired, displaced or
// tapped, whichever comes first.
class AlertBubbleData : public MessageBubbleData {
public:
  AlertBubbleData(std::string message, std::function<void()> dismissedCallback,
                  std::optional<std::chrono::milliseconds> showDuration = std::nullopt);

  // Runs the producer's callback unless it ran already; empty when there is none.
  std::function<void()> DismissedCallback() const;
  void Dismiss() const;
  bool HasDismissedCallback() const { return static_cast<bool>(_dismissal->callback); }

private:
  struct Dismissal {
    std::function<void()> callback;
    bool done = false;
  };
  std::shared_ptr<Dismissal> _dismissal;
};

// The stale-drawing and sync notices.
class AlertWithButtonBubbleData : public MessageBubbleData {
public:
  AlertWithButtonBubbleData(std::string message, std::string buttonText, std::function<void()> buttonClicked,
                            InfoBubbleType type = InfoBubbleType::Alert)
      : MessageBubbleData(type, std::nullopt, std::move(message)),
        _buttonText(std::move(buttonText)),
        _buttonClicked(std::move(buttonClicked)) {}

  const std::string& ButtonText() const { return _buttonText; }
  const std::function<void()>& ButtonClicked() const { return _buttonClicked; }
  bool Equals(const InfoBubbleData& other) const override;
  std::size_t GetHashCode() const override;

private:
  std::string _buttonText;
  std::function<void()> _buttonClicked;
};

// The active tool's title and what to do.
class InstructionBubbleData : public InfoBubbleData {
public:
  InstructionBubbleData(std::string title, std::optional<std::string> description)
      : InfoBubbleData(InfoBubbleType::Instruction, std::nullopt),
        _title(std::move(title)),
        _description(std::move(description)) {}

  const std::string& Title() const { return _title; }
  // None: the tool has no description.
  const std::optional<std::string>& Description() const { return _description; }
  bool Equals(const InfoBubbleData& other) const override;
  std::size_t GetHashCode() const override;

private:
  std::string _title;
  std::optional<std::string> _description;
};

class SectionViewSwitchBubbleData : public MessageBubbleData {
public:
  explicit SectionViewSwitchBubbleData(std::function<void()> closedCallback);
  const std::function<void()>& ClosedCallback() const { return _closedCallback; }

private:
  std::function<void()> _closedCallback;
};

class ZebraBubbleData : public InfoBubbleData {
public:
  // (zebra analysis stays on, stripes horizontal)
  using ApplyAction = std::function<void(bool, bool)>;

  ZebraBubbleData(bool isZebraDirectionHorizontal, ApplyAction apply)
      : InfoBubbleData(InfoBubbleType::Zebra, std::nullopt),
        Apply(std::move(apply)),
        _isZebraDirectionHorizontal(isZebraDirectionHorizontal) {}

  // The bubble writes the direction last chosen in it back here.
  bool IsZebraDirectionHorizontal() const { return _isZebraDirectionHorizontal; }
  void SetIsZebraDirectionHorizontal(bool value) { _isZebraDirectionHorizontal = value; }
  bool Equals(const InfoBubbleData& other) const override;
  std::size_t GetHashCode() const override;

  ApplyAction Apply;

private:
  bool _isZebraDirectionHorizontal;
};

class IsolationBubbleData : public MessageBubbleData {
public:
  IsolationBubbleData(std::string message, std::function<void()> closedCallback)
      : MessageBubbleData(InfoBubbleType::Isolation, std::nullopt, std::move(message)),
        _closedCallback(std::move(closedCallback)) {}
  const std::function<void()>& ClosedCallback() const { return _closedCallback; }

private:
  std::function<void()> _closedCallback;
};

// The tappable badges; equal only to themselves.
class TappableBadgeBubbleData : public InfoBubbleData {
public:
  const std::function<void()>& TapCallback() const { return _tapCallback; }
  const std::string& Message() const { return _message; }
  const InfoBubbleIcon& ThemedImageConfig() const { return _themedImageConfig; }

protected:
  TappableBadgeBubbleData(InfoBubbleType type, std::function<void()> tapCallback, const char* messageKey,
                          const char* iconName);

private:
  std::function<void()> _tapCallback;
  std::string _message;
  InfoBubbleIcon _themedImageConfig;
};

class ZoomToSelectionBubbleData : public TappableBadgeBubbleData {
public:
  explicit ZoomToSelectionBubbleData(std::function<void()> tapCallback)
      : TappableBadgeBubbleData(InfoBubbleType::ZoomToSelection, std::move(tapCallback),
                                "Overlay.Items.ContextMenu.zoomToSelection", "overlay_zoomToSelection") {}
};

class NormalToSketchBubbleData : public TappableBadgeBubbleData {
public:
  explicit NormalToSketchBubbleData(std::function<void()> tapCallback)
      : TappableBadgeBubbleData(InfoBubbleType::NormalToSketch, std::move(tapCallback),
                                "Overlay.Items.ContextMenu.normalToSketch", "search_normalToPlane") {}
};

// One filter entry of the area-selection bubble.
class InfoBubbleAreaSelectionItemViewModel {
public:
  using SelectionAction = std::function<void(ModelCore::AreaSelectionFilter)>;

  InfoBubbleAreaSelectionItemViewModel(const std::string& iconName, std::string name, bool isSelected,
                                       ModelCore::AreaSelectionFilter filter, SelectionAction callback)
      : _name(std::move(name)),
        _filter(filter),
        _isSelected(isSelected),
        _selectionCallback(std::move(callback)),
        _themedImageConfiguration{iconName, Foundation::EnumImageType::DarkLight} {}

  const std::string& Name() const { return _name; }
  ModelCore::AreaSelectionFilter Filter() const { return _filter; }
  bool IsSelected() const { return _isSelected; }
  const SelectionAction& SelectionCallback() const { return _selectionCallback; }
  const InfoBubbleIcon& ThemedImageConfiguration() const { return _themedImageConfiguration; }

  // The bubble's selection callback with this filter, when there is one.
  void Select() const {
    if (_selectionCallback) _selectionCallback(_filter);
  }

private:
  std::string _name;
  ModelCore::AreaSelectionFilter _filter;
  bool _isSelected;
  SelectionAction _selectionCallback;
  InfoBubbleIcon _themedImageConfiguration;
};

class AreaSelectionBubbleData : public InfoBubbleData {
public:
  // Throws std::invalid_argument "Unknown filter type" for a filter outside the table (0,
  // combined flags, LAST).
  AreaSelectionBubbleData(std::string title, ModelCore::AreaSelectionFilter currentFilter,
                          std::vector<ModelCore::AreaSelectionFilter> availableFilters,
                          ModelCore::AreaSelectionInputDevice inputDevice, ModelCore::AreaSelectionLogic logic,
                          InfoBubbleAreaSelectionItemViewModel::SelectionAction selectionCallback);

  const std::string& Title() const { return _title; }
  ModelCore::AreaSelectionInputDevice InputDevice() const { return _inputDevice; }
  ModelCore::AreaSelectionLogic Logic() const { return _logic; }
  const std::vector<InfoBubbleAreaSelectionItemViewModel>& Filters() const { return _filters; }
  bool Equals(const InfoBubbleData& other) const override;
  std::size_t GetHashCode() const override;

  // The filter's localized label and its icon's asset key; both throw std::invalid_argument
  // "Unknown filter type" outside the table.
  static std::string GetLabelOfAreaSelectionFilter(ModelCore::AreaSelectionFilter filter);
  static std::string GetIconNameOfAreaSelectionFilter(ModelCore::AreaSelectionFilter filter);

private:
  std::string _title;
  ModelCore::AreaSelectionInputDevice _inputDevice;
  ModelCore::AreaSelectionLogic _logic;
  std::vector<InfoBubbleAreaSelectionItemViewModel> _filters;
  ModelCore::AreaSelectionFilter _currentFilter;
  std::vector<ModelCore::AreaSelectionFilter> _availableFilters;
};

}  // namespace Korvane::Overlay::InfoBubble
