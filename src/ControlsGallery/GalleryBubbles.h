#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "ControlsGallery/ControlsGallery.h"

namespace Korvane::Overlay::InfoBubble {
class InfoBubbleViewModel;
}

namespace Korvane::ControlsGallery {

// Every info bubble on a sample record, each shown by a queue of its own, and a stage below them:
// the real queue on the real clock, with buttons that post to it.
class GalleryBubbles : public QWidget {
  Q_OBJECT
public:
  explicit GalleryBubbles(QWidget* parent = nullptr);
  ~GalleryBubbles() override;
  const std::vector<ControlsGallery::Entry>& Entries() const { return _entries; }
  const std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel>& Stage() const { return _stage; }

private:
  std::vector<ControlsGallery::Entry> _entries;
  std::vector<std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel>> _samples;
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> _stage;
};

}  // namespace Korvane::ControlsGallery
