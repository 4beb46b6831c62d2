#pragma once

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

private:
  QWidget* Add(const QString& name, QWidget* widget, bool labelled);
  std::vector<Entry> _entries;
};

}  // namespace Korvane::ControlsGallery
