/*
 * Shows a dialog with two cards and a Not now button, and builds three ready-made variants of it.
 * A card click is queued, hides the dialog and then runs that card's action. Not now and Escape
 * instead set _notNow, which the Closed handler uses up to run the skip callback before the
 * general closed callback. The variants differ in their texts, pictures and callbacks; the
 * callbacks share ownership of the view model, which keeps it alive for as long as they exist.
 */
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Foundation/AssetsHelper.h"
#include "AppLogic/Onboarding/DrawingGetStartedViewModel.h"
#include "AppLogic/Onboarding/GetStartedViewModel.h"
#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"
#include "Korvane/Onboarding/PostOnboardingSelectionItem.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Onboarding {

using App::NavigationHelper;
using Platform::UI::Tr;

namespace {

// The card is created without a parent and belongs to nobody until the dialog's constructor puts
// it into its row, so the result must be passed on there.
PostOnboardingSelectionItem* Card(const char* imageKey, const char* titleKey, const char* descriptionKey) {
  auto* item = new PostOnboardingSelectionItem();
  item->SetIllustrationSource(Foundation::AssetsHelper::ToUri(imageKey));
  item->SetTitle(Tr(titleKey));
  item->SetDescription(Tr(descriptionKey));
  return item;
}

}  // namespace

// Both cards must be non-null, since they are used without a test. The callbacks may be empty:
// each is tested before it is called.
PostOnboardingSelectionDialog::PostOnboardingSelectionDialog(const QString& title, const QString& description,
                                                             PostOnboardingSelectionItem* firstItem,
                                                             PostOnboardingSelectionItem* secondItem,
                                                             Action firstItemClicked, Action secondItemClicked,
                                                             Action notNowClicked, Action closed)
    : _firstItem(firstItem), _secondItem(secondItem), _notNowClicked(std::move(notNowClicked)), _closed(std::move(closed)) {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  TitleBlock = new QLabel(title, content);
  TitleBlock->setObjectName("TitleBlock");
  TitleBlock->setProperty("textRole", "dialogTitle");
  // QLabel would otherwise guess the format, and a text that looks like markup would be rendered
  // as such.
  TitleBlock->setTextFormat(Qt::PlainText);
  TitleBlock->setWordWrap(true);
  layout->addWidget(TitleBlock);
  DescriptionBlock = new QLabel(description, content);
  DescriptionBlock->setObjectName("DescriptionBlock");
  DescriptionBlock->setTextFormat(Qt::PlainText);
  DescriptionBlock->setWordWrap(true);
  layout->addWidget(DescriptionBlock);
  auto* cards = new QWidget(content);
  cards->setObjectName("ItemsPanel");
  auto* row = new QHBoxLayout(cards);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(12);
  for (auto* item : {_firstItem, _secondItem}) {
    // From here on the row's widget owns the card and deletes it.
    item->setParent(cards);
    row->addWidget(item);
  }
  layout->addWidget(cards);
  NotNowButton = new QPushButton(Tr("General.notNow.Win"), content);
  NotNowButton->setObjectName("NotNowButton");
  NotNowButton->setMinimumWidth(140);
  layout->addWidget(NotNowButton, 0, Qt::AlignRight);
  // The description wraps at the cards' width.
  content->setMaximumWidth(2 * firstItem->width() + 12);
  SetContent(content);

  // The action is copied into the handler because the constructor's parameter is gone by the time
  // of a click.
  _cardClicks.push_back(_firstItem->Clicked.Subscribe([this, firstItemClicked] { Choose(firstItemClicked); }));
  _cardClicks.push_back(_secondItem->Clicked.Subscribe([this, secondItemClicked] { Choose(secondItemClicked); }));
  connect(NotNowButton, &QPushButton::clicked, this, [this] {
    QueueChoice([this] {
      // Set just before hiding, so the Closed handler can tell this way of closing from a card's
      // choice.
      _notNow = true;
      Hide();
    });
  });
  _closedSubscription = Closed.Subscribe([this](App::ContentDialogResult) {
    // The exchange reads and resets the flag in one step, so one Not now is not counted again at a
    // later close. After Not now both callbacks run, the skip one first; after a card only _closed
    // does.
    if (std::exchange(_notNow, false) && _notNowClicked) _notNowClicked();
    if (_closed) _closed();
  });
}

// The action is captured by value, as the queued step may run after the caller's reference has
// ended. Hide comes first, so the action starts with the dialog already told to close; an empty
// action just closes it.
void PostOnboardingSelectionDialog::Choose(const Action& action) {
  QueueChoice([this, action] {
    Hide();
    if (action) action();
  });
}

void PostOnboardingSelectionDialog::keyPressEvent(QKeyEvent* event) {
  // Escape is the close button's key.
  if (event->key() == Qt::Key_Escape && IsOpen()) _notNow = true;
  UI::Controls::ContentDialogBase::keyPressEvent(event);
}

std::shared_ptr<PostOnboardingSelectionDialog> PostOnboardingSelectionDialog::MakeGetStartedDialog(Platform::UI::Frame* frame) {
  auto viewModel = std::make_shared<GetStartedViewModel>();
  // The dialog may outlive the frame. QPointer turns null when the frame is destroyed, and the
  // card actions then skip the navigation.
  QPointer<Platform::UI::Frame> target = frame;
  using Source = NavigationHelper::OpenEditorSource;
  return Platform::UI::MakeDialog<PostOnboardingSelectionDialog>(
      Tr("Onboarding.PostOnboardingSelectionModal.title"),
      Tr("Onboarding.PostOnboardingSelectionModal.descriptionWithPencil.Win"),
      Card("Onboarding/getStartedDialog_startModeling", "Onboarding.PostOnboardingSelectionModal.TutorialVideo.title",
           "Onboarding.PostOnboardingSelectionModal.TutorialVideo.description"),
      Card("Onboarding/getStartedDialog_visualization", "Onboarding.PostOnboardingSelectionModal.Visualization.title",
           "Onboarding.PostOnboardingSelectionModal.Visualization.description"),
      [viewModel, target] {
        // Reported before the frame is tested, so the choice is recorded even when there is no
        // frame left to open the editor in.
        viewModel->ReportStartingModeling();
        if (target) NavigationHelper::OpenEditor(*target, Source::TutorialVideoFromGetStartedDialog);
      },
      [target] {
        if (target) NavigationHelper::OpenEditor(*target, Source::VisualizationFromGetStartedDialog);
      },
      [viewModel] { viewModel->ReportSkipping(); },
      [] {
        // Runs on closing whichever way the user chose, so the flow moves on after a card as well
        // as after Not now. The flow may be absent, hence the test.
        if (auto flow = App::StartupServices::Current().OnboardingFlow) flow->CompleteGetStartedDialog();
      });
}

std::shared_ptr<PostOnboardingSelectionDialog> PostOnboardingSelectionDialog::MakeVisualizationGetStartedDialog(
    std::shared_ptr<ImportExport::Importer> importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler) {
  // The three callbacks share this one view model. The tool handler comes in as a weak pointer, so
  // passing it here does not prolong its life. The final nullptr below means there is no closed
  // callback, unlike in the get-started dialog.
  auto viewModel = std::make_shared<VisualizationGetStartedViewModel>(std::move(importer), std::move(toolHandler));
  return Platform::UI::MakeDialog<PostOnboardingSelectionDialog>(
      Tr("Visualization.GetStarted.title"), Tr("Visualization.GetStarted.description"),
      Card("Onboarding/getStartedDialog_importYourWork", "Visualization.GetStarted.Import.title",
           "Visualization.GetStarted.Import.description"),
      Card("Visualization/visualization_getStarted_sample", "Onboarding.PostOnboardingSelectionModal.SampleModel.title",
           "Visualization.GetStarted.Sample.description"),
      [viewModel] { viewModel->ImportFile(); }, [viewModel] { viewModel->OpenSampleFile(); },
      [viewModel] { viewModel->Skip(); }, nullptr);
}

std::shared_ptr<PostOnboardingSelectionDialog> PostOnboardingSelectionDialog::MakeDrawingGetStartedDialog(
    std::shared_ptr<ImportExport::Importer> importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
    std::weak_ptr<IDrawingGetStartedEditorPage> editorPageViewModel,
    std::shared_ptr<ModelCore::IMTEditorController> editorController) {
  // Works like the visualization variant, with the editor page and controller added. The page is
  // handed over weakly and the controller as a shared pointer, so the caller's controller
  // reference moves into the view model's constructor.
  auto viewModel = std::make_shared<DrawingGetStartedViewModel>(std::move(importer), std::move(toolHandler),
                                                                std::move(editorPageViewModel), std::move(editorController));
  return Platform::UI::MakeDialog<PostOnboardingSelectionDialog>(
      Tr("Drawings.GetStarted.title"), Tr("Drawings.GetStarted.description"),
      Card("Onboarding/getStartedDialog_importYourWork", "Drawings.GetStarted.Import.title",
           "Drawings.GetStarted.Import.description"),
      Card("Drawings/drawings_getStarted_sample", "Onboarding.PostOnboardingSelectionModal.SampleModel.title",
           "Drawings.GetStarted.Sample.description"),
      [viewModel] { viewModel->ImportFile(); }, [viewModel] { viewModel->OpenSampleFile(); },
      [viewModel] { viewModel->Skip(); }, nullptr);
}

}  // namespace Korvane::Onboarding
