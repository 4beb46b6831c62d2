/*
 * Builds the icon-and-title buttons of the option selectors and reads an option's value back from
 * a button. The value travels as a dynamic Qt property, so a click handler needs only the button
 * itself.
 */
#include "Korvane/Overlay/OptionSelectorButton.h"

#include <QVariant>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/ApplicationStyle.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay {

using UI::Controls::KorvaButton;

KorvaButton* MakeOptionSelectorButton(QWidget* parent, const char* name, int tag,
                                      const Foundation::ThemedImageConfiguration& image, const QString& title) {
  auto* button = new KorvaButton(parent);
  button->setObjectName(name);
  button->setProperty("Tag", tag);
  button->SetSelectionType(UI::Controls::EnumSelectionType::Activatable);
  button->SetButtonWidth(40);
  button->SetButtonHeight(40);
  button->SetButtonTextSpacing(8);
  auto* icon = new UI::Controls::ThemedImage();
  icon->setFixedSize(24, 24);
  icon->SetImageConfiguration(image);
  // The brush is chosen once, when the button is made; a later change of the preference does not
  // reach this icon.
  icon->SetAccentBrush(OptionSelectorAccentBrush());
  button->SetContent(icon);
  button->SetText(title.toStdString());
  return button;
}

// Yields 0 when the property is missing, the same as for a button tagged 0.
int OptionSelectorButtonTag(const KorvaButton* button) { return button->property("Tag").toInt(); }

std::optional<QColor> OptionSelectorAccentBrush() {
  if (!Preferences::UserPreferences::NewSideMenuEnabled()) return std::nullopt;
  return Platform::UI::ApplicationStyle::Resource("TextFillColorTertiaryBrush");
}

}  // namespace Korvane::Overlay
