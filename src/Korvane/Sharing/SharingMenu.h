#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "AppLogic/Sharing/SharingViewModel.h"
#include "Core/DateTimeOffset.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Platform.UI/Bindings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Sharing {

enum class SharingTab : std::int32_t { Share = 0, Export = 1 };

// The share tab: the view link, its embed code, the drawings switch and the access, or the info
// state the view model is in. Built again at each visit.
class ShareTab : public QWidget {
  Q_OBJECT
public:
  static constexpr int kCopiedNoteMs = 3000;

  explicit ShareTab(QWidget* parent = nullptr);
  ~ShareTab() override;

  // The navigation's parameter.
  void OnNavigatedTo(std::shared_ptr<SharingViewModel> viewModel);
  const std::shared_ptr<SharingViewModel>& ViewModel() const { return _viewModel; }
  bool IsCopiedShowingInsteadOfURL() const { return _isCopiedShowingInsteadOfURL; }
  bool IsCopiedShowingInsteadOfEmbedCode() const { return _isCopiedShowingInsteadOfEmbedCode; }
  static QString GetCurrentSharingOptionText(bool isDisplayDrawingsEnabled);

  QWidget* SharingPanel;
  QWidget* InfoPanel;
  QPushButton* InfoButton;
  QLabel* InfoProgress;
  QLabel* InfoFailure;
  QWidget* EarlyAccessBadge;
  QLabel* InfoTitle;
  QLabel* InfoFirstLine;
  QLabel* InfoSecondLine;
  QPushButton* PublishButton;
  QLabel* Footer;
  QLabel* FooterFailure;
  QPushButton* UnpublishButton;
  QLabel* UnpublishFailure;
  QLineEdit* EmbedCodeTextBlock;
  QWidget* EmbedCopiedNote;
  QPushButton* CopyEmbedButton;
  QLabel* CurrentOption;
  Platform::UI::ToggleSwitch* DisplayDrawingsToggle;
  QLabel* DrawingsInfo;
  QLabel* DrawingsFailure;
  QLabel* CurrentAccess;
  // Items: 0 AccessTypeWithLink, 1 AccessTypeWithPassword.
  QComboBox* AccessSelector;
  QPushButton* PasswordChangeButton;
  QWidget* PasswordSetGrid;
  QLabel* AccessFailure;
  QLineEdit* PasswordSetBox;
  QPushButton* PasswordSetButton;
  QLineEdit* URLTextBlock;
  QWidget* LinkCopiedNote;
  QPushButton* CopyURLButton;
  // Fires once at the view model's validity time.
  QTimer* UpdateTimer;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void Bind();
  void OnAccessTypeSelectionChanged(int index);
  void PreparePasswordSet();
  void OnPasswordSetButtonClicked();
  void OnCopy(bool embed);
  void SetCopied(bool embed, bool copied);
  void SetUpTimerForDate(const std::optional<DateTimeOffset>& date);

  std::shared_ptr<SharingViewModel> _viewModel;
  bool _loaded = false;
  bool _showingViewModelAccess = false;
  bool _isCopiedShowingInsteadOfURL = false;
  bool _isCopiedShowingInsteadOfEmbedCode = false;
  QMetaObject::Connection _toggled;
  Subscription _validUntilDateChanged;
  Platform::UI::Bindings _bindings;  // last: ends first
};

// The export tab: a button that hands over to the export dialog.
class ExportTab : public QWidget {
  Q_OBJECT
public:
  explicit ExportTab(QWidget* parent = nullptr);
  // The navigation's parameter: replaces any earlier action.
  void OnNavigatedTo(std::function<void()> exportButtonClick) { _exportButtonClick = std::move(exportButtonClick); }
  QLabel* Message;
  QPushButton* ExportButton;

private:
  std::function<void()> _exportButtonClick;
};

// The editor's sharing popover: the share and export tabs over one content frame.
class SharingMenu : public QWidget, public Overlay::IPopoverUI {
  Q_OBJECT
public:
  SharingMenu(std::shared_ptr<SharingViewModel> viewModel, std::function<void()> exportButtonClick,
              QWidget* parent = nullptr);

  void NavigateTo(SharingTab tab);
  QWidget* CurrentTab() const;

  QWidget* NavView;
  QToolButton* ShareMenuItem;
  QToolButton* ExportMenuItem;
  QStackedWidget* ContentFrame;

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  std::function<void()> _exportButtonClick;
  std::shared_ptr<SharingViewModel> _viewModel;
  bool _loaded = false;
};

}  // namespace Korvane::Sharing
