#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppModel/FileSavePicker.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::Platform::UI {

// The file-open picker as a Qt file dialog over `parent` (the main window), open while it picks.
class QtFileOpenPicker : public AppModel::IFileOpenPicker {
public:
  explicit QtFileOpenPicker(QWidget* parent = nullptr) : _parent(parent) {}

  Task<std::optional<std::filesystem::path>> PickSingleFileAsync() override;

  // The dialog's name filter for the extensions, matching them in any case; "*" or none: any file.
  static QString NameFilterForExtensions(const std::vector<std::string>& extensions);

private:
  QPointer<QWidget> _parent;
};

class QtFolderPicker : public AppModel::IFolderPicker {
public:
  explicit QtFolderPicker(QWidget* parent = nullptr) : _parent(parent) {}

  Task<std::optional<std::filesystem::path>> PickSingleFolderAsync() override;

private:
  QPointer<QWidget> _parent;
};

// The save picker as a Qt file dialog over `parent`: a filter per choice in their order, the
// chosen choice's first extension added to a name without one of its extensions, overwriting
// an existing file confirmed first.
class QtFileSavePicker : public AppModel::IFileSavePicker {
public:
  explicit QtFileSavePicker(QWidget* parent = nullptr) : _parent(parent) {}

  Task<std::optional<std::filesystem::path>> PickSaveFileAsync() override;

  // `path` with the choice's first extension added unless it ends in one of them (any case).
  static std::filesystem::path WithExtension(const std::filesystem::path& path, const std::vector<std::string>& extensions);

private:
  QPointer<QWidget> _parent;
};

}  // namespace Korvane::Platform::UI
