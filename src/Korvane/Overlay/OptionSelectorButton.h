#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"

namespace Korvane::UI::Controls {
class KorvaButton;
}

namespace Korvane::Overlay {

// One option of the annotation selectors: its icon beside its title, the option's value as the
// button's "Tag" property.
UI::Controls::KorvaButton* MakeOptionSelectorButton(QWidget* parent, const char* name, int tag,
                                                    const Foundation::ThemedImageConfiguration& image,
                                                    const QString& title);
int OptionSelectorButtonTag(const UI::Controls::KorvaButton* button);
// In the new side menu the icons take its text colours; none keeps the theme's.
std::optional<QColor> OptionSelectorAccentBrush();

}  // namespace Korvane::Overlay
