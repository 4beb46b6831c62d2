#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace ModelCore {
class IMTEditorController;
}
namespace Korvane::ImportExport {
class Importer;
}
namespace Korvane::ToolControllers {
class ToolHandler;
}
namespace Korvane::Platform::UI {
class Frame;
}

namespace Korvane::Onboarding {

class IDrawingGetStartedEditorPage;
class PostOnboardingSelectionItem;

// A title and a description over two cards, and Not now. A card hides the dialog, then runs its
// action; Not now (the button or Escape) runs its own; however the dialog closes, `closed` runs.
class PostOnboardingSelectionDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  using Action = std::function<void()>;

  // The dialog takes the cards.
  PostOnboardingSelectionDialog(const QString& title, const QString& description, PostOnboardingSelectionItem* firstItem,
                                PostOnboardingSelectionItem* secondItem, Action firstItemClicked, Action secondItemClicked,
                                Action notNowClicked, Action closed);

  // The onboarding's last step: the tutorial video or visualization, in the editor of `frame`.
  static std::shared_ptr<PostOnboardingSelectionDialog> MakeGetStartedDialog(Platform::UI::Frame* frame);
  static std::shared_ptr<PostOnboardingSelectionDialog> MakeVisualizationGetStartedDialog(
      std::shared_ptr<ImportExport::Importer> importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler);
  static std::shared_ptr<PostOnboardingSelectionDialog> MakeDrawingGetStartedDialog(
      std::shared_ptr<ImportExport::Importer> importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
      std::weak_ptr<IDrawingGetStartedEditorPage> editorPageViewModel,
      std::shared_ptr<ModelCore::IMTEditorController> editorController);

  QLabel* TitleBlock;
  QLabel* DescriptionBlock;
  PostOnboardingSelectionItem* _firstItem;
  PostOnboardingSelectionItem* _secondItem;
  QPushButton* NotNowButton;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Choose(const Action& action);

  Action _notNowClicked;
  Action _closed;
  bool _notNow = false;
  Subscription _closedSubscription;
  std::vector<Subscription> _cardClicks;
};

}  // namespace Korvane::Onboarding
