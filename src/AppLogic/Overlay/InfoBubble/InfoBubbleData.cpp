/*
 * Implements the records an info bubble is made from: how they compare and hash, how some of their
 * texts and durations are set, and how an alert reports its dismissal. Each Equals first narrows
 * the other record through SameKind and then compares the fields that matter. The matching
 * GetHashCode draws on those same fields through Combine, so the two must be changed together. The
 * area-selection record also builds its filter items from a fixed table of labels and icons.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "ModelCore/Localization.h"

namespace Korvane::Overlay::InfoBubble {

using ModelCore::AreaSelectionFilter;
using ModelCore::Localization;

namespace {

// Folds a value into a running hash. The seed is shifted both ways before mixing, so the order of
// the fields counts: a seed of 4 adds 256 and 1 to the sum. Unsigned arithmetic wraps, so overflow
// is harmless.
std::size_t Combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Returns the other record as Record, or null when the two differ in kind. The static_cast relies
// on the typeid check: Record must be the class of self or one of its bases. Type() is compared as
// well because one class can carry different types, as TappableBadgeBubbleData takes its type as
// an argument.
template <typename Record>
const Record* SameKind(const InfoBubbleData& self, const InfoBubbleData& other) {
  if (typeid(self) != typeid(other) || self.Type() != other.Type()) return nullptr;
  return static_cast<const Record*>(&other);
}

struct FilterEntry {
  AreaSelectionFilter filter;
  const char* labelKey;
  const char* iconName;
};

// Looked up by filter, so the order of the rows does not matter, but a filter without a row makes
// EntryOf throw. Edges and SketchEdges share a label and differ in their icon.
constexpr FilterEntry kFilters[] = {
    {AreaSelectionFilter::AllItems, "Overlay.AreaSelection.infoBubbleFilter.AllItems", "filter_all"},
    {AreaSelectionFilter::Bodies, "Overlay.AreaSelection.infoBubbleFilter.BodiesOnly", "filter_bodies"},
    {AreaSelectionFilter::Faces, "Overlay.AreaSelection.infoBubbleFilter.FacesOnly", "filter_faces"},
    {AreaSelectionFilter::Edges, "Overlay.AreaSelection.infoBubbleFilter.EdgesOnly", "filter_edges"},
    {AreaSelectionFilter::SketchEdges, "Overlay.AreaSelection.infoBubbleFilter.EdgesOnly", "filter_sketchEdges"},
    {AreaSelectionFilter::Points, "Overlay.AreaSelection.infoBubbleFilter.PointsOnly", "filter_sketchPoints"},
    {AreaSelectionFilter::Constraints, "Overlay.AreaSelection.infoBubbleFilter.ConstraintsOnly", "filter_constraints"},
};

// The reference points into the static table, so it stays valid after the call.
const FilterEntry& EntryOf(AreaSelectionFilter filter) {
  auto entry = std::find_if(std::begin(kFilters), std::end(kFilters),
                            [filter](const FilterEntry& e) { return e.filter == filter; });
  if (entry == std::end(kFilters)) throw std::invalid_argument("Unknown filter type");
  return *entry;
}

}  // namespace

// Hashes by address. A record whose Equals compares contents needs its own GetHashCode, or two
// equal records could hash differently.
std::size_t InfoBubbleData::GetHashCode() const { return std::hash<const void*>{}(this); }

// The show duration is not compared: two bubbles of the same kind and text are equal even if they
// were given different durations.
bool MessageBubbleData::Equals(const InfoBubbleData& other) const {
  auto* that = SameKind<MessageBubbleData>(*this, other);
  return that && that->_message == _message;
}
std::size_t MessageBubbleData::GetHashCode() const {
  return Combine(std::hash<int>{}(static_cast<int>(Type())), std::hash<std::string>{}(_message));
}

// An explicit duration wins; otherwise it is worked out from the message. The message is copied
// and not moved because the order in which arguments are evaluated is not fixed, and a move could
// empty it before the duration is computed.
ErrorBubbleData::ErrorBubbleData(std::string errorMessage, std::optional<std::chrono::milliseconds> showDuration)
    : MessageBubbleData(InfoBubbleType::Error,
                        showDuration ? *showDuration : InfoBubbleTypeHelpers::ErrorInfoPresentationDurationMs(errorMessage),
                        errorMessage) {}

AlertBubbleData::AlertBubbleData(std::string message, std::function<void()> dismissedCallback,
                                 std::optional<std::chrono::milliseconds> showDuration)
    : MessageBubbleData(InfoBubbleType::Alert, showDuration.value_or(InfoBubbleTypeHelpers::AlertPresentationDurationMs),
                        std::move(message)),
      _dismissal(std::make_shared<Dismissal>(Dismissal{std::move(dismissedCallback)})) {}

// Every function handed out shares one Dismissal, so the callback runs at most once however many
// of them are called. The shared pointer also lets a function outlive the bubble.
std::function<void()> AlertBubbleData::DismissedCallback() const {
  // Without a callback the result is an empty function, which callers must test before calling, as
  // Dismiss does.
  if (!_dismissal->callback) return {};
  return [dismissal = _dismissal] {
    if (dismissal->done) return;
    // Set before the call, so a callback that dismisses the same alert again does not run twice.
    dismissal->done = true;
    dismissal->callback();
  };
}

// Uses up the same single run as the functions from DismissedCallback: whichever comes first wins.
void AlertBubbleData::Dismiss() const {
  if (auto callback = DismissedCallback()) callback();
}

bool AlertWithButtonBubbleData::Equals(const InfoBubbleData& other) const {
  auto* that = SameKind<AlertWithButtonBubbleData>(*this, other);
  return that && that->Message() == Message() && that->_buttonText == _buttonText;
}
std::size_t AlertWithButtonBubbleData::GetHashCode() const {
  return Combine(MessageBubbleData::GetHashCode(), std::hash<std::string>{}(_buttonText));
}

// Two absent descriptions are equal; an absent one and a present one are not.
bool InstructionBubbleData::Equals(const InfoBubbleData& other) const {
  auto* that = SameKind<InstructionBubbleData>(*this, other);
  return that && that->_title == _title && that->_description == _description;
}
std::size_t InstructionBubbleData::GetHashCode() const {
  return Combine(std::hash<std::string>{}(_title), _description ? std::hash<std::string>{}(*_description) : 0);
}

// The text is looked up when the bubble is built and then kept.
SectionViewSwitchBubbleData::SectionViewSwitchBubbleData(std::function<void()> closedCallback)
    : MessageBubbleData(InfoBubbleType::SectionView, std::nullopt,
                        Localization::LocalizedString("Overlay.InfoBubble.sectionviewInfo")),
      _closedCallback(std::move(closedCallback)) {}

bool ZebraBubbleData::Equals(const InfoBubbleData& other) const {
  auto* that = SameKind<ZebraBubbleData>(*this, other);
  return that && that->_isZebraDirectionHorizontal == _isZebraDirectionHorizontal;
}
std::size_t ZebraBubbleData::GetHashCode() const { return std::hash<bool>{}(_isZebraDirectionHorizontal); }

TappableBadgeBubbleData::TappableBadgeBubbleData(InfoBubbleType type, std::function<void()> tapCallback,
                                                 const char* messageKey, const char* iconName)
    : InfoBubbleData(type, std::nullopt),
      _tapCallback(std::move(tapCallback)),
      _message(Localization::LocalizedString(messageKey)),
      _themedImageConfig{iconName, Foundation::EnumImageType::DarkLight} {}

AreaSelectionBubbleData::AreaSelectionBubbleData(std::string title, AreaSelectionFilter currentFilter,
                                                 std::vector<AreaSelectionFilter> availableFilters,
                                                 ModelCore::AreaSelectionInputDevice inputDevice,
                                                 ModelCore::AreaSelectionLogic logic,
                                                 InfoBubbleAreaSelectionItemViewModel::SelectionAction selectionCallback)
    : InfoBubbleData(InfoBubbleType::AreaSelection, std::nullopt),
      _title(std::move(title)),
      _inputDevice(inputDevice),
      _logic(logic),
      _currentFilter(currentFilter),
      _availableFilters(std::move(availableFilters)) {
  // Reads the member and not the parameter, which the initializer list has already moved from. A
  // filter missing from the table throws here, so no bubble is made. If the current filter is not
  // among the available ones, no item is marked as selected.
  _filters.reserve(_availableFilters.size());
  for (AreaSelectionFilter filter : _availableFilters)
    _filters.emplace_back(GetIconNameOfAreaSelectionFilter(filter), GetLabelOfAreaSelectionFilter(filter),
                          filter == currentFilter, filter, selectionCallback);
}

// The available filters are compared in order, so the same filters listed differently make an
// unequal bubble. The items in _filters are left out, as is the selection callback they carry.
bool AreaSelectionBubbleData::Equals(const InfoBubbleData& other) const {
  auto* that = SameKind<AreaSelectionBubbleData>(*this, other);
  return that && that->_currentFilter == _currentFilter && that->_availableFilters == _availableFilters &&
         that->_inputDevice == _inputDevice && that->_logic == _logic && that->_title == _title;
}
// Starts from the current filter and folds in the available ones in order, in line with the
// ordered comparison in Equals.
std::size_t AreaSelectionBubbleData::GetHashCode() const {
  std::size_t hash = std::hash<std::uint32_t>{}(static_cast<std::uint32_t>(_currentFilter));
  for (AreaSelectionFilter filter : _availableFilters)
    hash = Combine(hash, std::hash<std::uint32_t>{}(static_cast<std::uint32_t>(filter)));
  hash = Combine(hash, std::hash<int>{}(static_cast<int>(_inputDevice)));
  hash = Combine(hash, std::hash<int>{}(static_cast<int>(_logic)));
  return Combine(hash, std::hash<std::string>{}(_title));
}

// Throws std::invalid_argument for a filter that has no row in the table, as the icon lookup below
// does.
std::string AreaSelectionBubbleData::GetLabelOfAreaSelectionFilter(AreaSelectionFilter filter) {
  return Localization::LocalizedString(EntryOf(filter).labelKey);
}

std::string AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(AreaSelectionFilter filter) {
  return EntryOf(filter).iconName;
}

}  // namespace Korvane::Overlay::InfoBubble
