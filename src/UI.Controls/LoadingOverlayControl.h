#pragma once

#include <string>

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "ModelCore/ProgressIndicatorState.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "Core/Event.h"
#include "Platform.UI/ProgressRing.h"

namespace Korvane::UI::Controls {

// Covers a page while a design is opened, imported or downloaded: the design's picture behind a
// title, a description, a progress ring with its label, and up to two buttons.
class LoadingOverlayControl : public QWidget {
  Q_OBJECT
public:
  explicit LoadingOverlayControl(QWidget* parent = nullptr);

  const ModelCore::ProgressIndicatorState& ProgressState() const { return _progressState; }
  void SetProgressState(const ModelCore::ProgressIndicatorState& value);
  const std::string& PrimaryButtonText() const { return _primaryButtonText; }
  void SetPrimaryButtonText(std::string value);
  const std::string& CancelButtonText() const { return _cancelButtonText; }
  void SetCancelButtonText(std::string value);
  bool IsPrimaryButtonVisible() const { return _isPrimaryButtonVisible; }
  void SetIsPrimaryButtonVisible(bool value);
  bool IsCancelButtonVisible() const { return _isCancelButtonVisible; }
  void SetIsCancelButtonVisible(bool value);
  bool IsPercentage() const { return _isPercentage; }
  void SetIsPercentage(bool value) { _isPercentage = value; }
  const std::string& Description() const { return _description; }
  void SetDescription(std::string value);
  const std::string& Title() const { return _title; }
  void SetTitle(std::string value);
  const std::string& BackgroundImage() const { return _backgroundImage; }
  // A packaged or local-folder address; any other shows no picture.
  void SetBackgroundImage(std::string value);
  ImportExport::ProgressPresentation ProgressPresentation() const { return _progressPresentation; }
  void SetProgressPresentation(ImportExport::ProgressPresentation value);

  Event<> PrimaryButtonClicked;
  Event<> CancelClicked;

  Platform::UI::ProgressRing* const ProgressBar;
  QLabel* const ProgressLabel;
  QWidget* const DetailsPanel;
  QPushButton* PrimaryButton() const { return _primaryButton; }
  QPushButton* CancelButton() const { return _cancelButton; }
  QLabel* TitleText() const { return _titleText; }
  QLabel* DescriptionText() const { return _descriptionText; }
  // The decoded background picture; none while the overlay is hidden.
  const QPixmap& BackgroundBitmapImage() const { return _backgroundBitmapImage; }
  // The picture as painted, made at the first paint of each size; none before.
  const QPixmap& ComposedBackground() const { return _composedBackground; }

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void LoadBackground();

  ModelCore::ProgressIndicatorState _progressState;
  std::string _primaryButtonText;
  std::string _cancelButtonText;
  bool _isPrimaryButtonVisible = false;
  bool _isCancelButtonVisible = false;
  bool _isPercentage = false;
  std::string _description;
  std::string _title;
  std::string _backgroundImage;
  ImportExport::ProgressPresentation _progressPresentation = ImportExport::ProgressPresentation::Detailed;
  QPixmap _backgroundBitmapImage;
  QPixmap _composedBackground;
  QColor _composedBackgroundColor;
  QLabel* _titleText;
  QLabel* _descriptionText;
  QPushButton* _primaryButton;
  QPushButton* _cancelButton;
};

}  // namespace Korvane::UI::Controls
