#pragma once

#include <memory>

#include <QString>
#include <QWidget>

namespace Korvane::ControlsGallery {

// A page or flyout on sample data in a window of its own: the sync download page over a design of
// a fresh storage in a temporary folder, or the join-sync flyout. None for an unknown name.
std::unique_ptr<QWidget> OpenGalleryPage(const QString& name);

}  // namespace Korvane::ControlsGallery
