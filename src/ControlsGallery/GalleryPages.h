#pragma once

#include <memory>

#include <QString>
#include <QWidget>

namespace Korvane::ControlsGallery {

// A page or flyout on sample data in a window of its own: the sync download page over a design of
// a fresh storage in a temporary folder, the join-sync flyout, or sync menus in several states.
// None for an unknown name.
std::unique_ptr<QWidget> OpenGalleryPage(const QString& name);

}  // namespace Korvane::ControlsGallery
