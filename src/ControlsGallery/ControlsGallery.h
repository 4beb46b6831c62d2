#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

namespace Korvane::ControlsGallery {

// One window holding every control with sample values.
class ControlsGallery : public QWidget {
  Q_OBJECT
public:
  struct Entry {
    QString name;
    QWidget* widget;
    bool labelled;  // shows text of its own
  };

  explicit ControlsGallery(QWidget* parent = nullptr);
  const std::vector<Entry>& Entries() const { return _entries; }

  // Opens one of GalleryDialogs() over the gallery; the open one, if any.
  QWidget* OpenDialog(const QString& name);

private:
  QWidget* Add(const QString& name, QWidget* widget, bool labelled);
  QWidget* MoreControls();
  std::vector<Entry> _entries;
  std::shared_ptr<QWidget> _dialog;
};

}  // namespace Korvane::ControlsGallery
