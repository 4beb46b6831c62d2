// What a screen reader says for each button: the visible, translated label (or, for an icon, what
// it does), never the automation id that tests find the button by.
#include <QAbstractButton>
#include <QAccessible>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "Korvane/Account/AuthDialog.h"
#include "Korvane/WelcomePage.h"
#include "Platform.UI/ContentDialog.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

// "MainBackButton", "DashboardPage_NewDesign", "moreCommand": one word joined from several.
bool LooksLikeAnId(const QString& name) {
  static const QRegularExpression id(R"(^\w*(_\w*|[a-z][A-Z]\w*)$)");
  return id.match(name).hasMatch();
}

// Every button in `root`, shown or for later, whose accessible name is no label (empty, an id, a
// glyph), as "objectName: name". A hidden push button that has nothing to show (a dialog's unused
// button) is left out.
std::vector<std::string> BadlyNamedButtons(QWidget* root, int* buttons = nullptr) {
  std::vector<std::string> bad;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || accessible->role() != QAccessible::Button) continue;
    auto* pushButton = qobject_cast<QPushButton*>(widget);
    if (pushButton && !pushButton->isVisibleTo(root->window()) && pushButton->text().isEmpty() &&
        pushButton->icon().isNull() && pushButton->accessibleName().isEmpty())
      continue;
    if (buttons) ++*buttons;
    const QString name = accessible->text(QAccessible::Name).trimmed();
    const QString automationId = widget->property("automationId").toString();
    const bool hasLetters = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
    if (!hasLetters || name == widget->objectName() || name == automationId || LooksLikeAnId(name))
      bad.push_back(widget->objectName().toStdString() + ": \"" + name.toStdString() + "\"");
  }
  return bad;
}

TEST(AccessibleNameCheck, TellsIdsFromLabels) {
  for (const char* id : {"MainBackButton", "DashboardPage_NewDesign", "AuthDialog_PrimaryButton", "ProgressRing",
                         "ItemsButton", "moreCommand", "EditorPage_MoreButton"})
    EXPECT_TRUE(LooksLikeAnId(id)) << id;
  for (const char* label : {"Back", "New design", "Log in", "More", "Items", "Full window", "Sign up with e-mail"})
    EXPECT_FALSE(LooksLikeAnId(label)) << label;
}

class AccessibleNamesTest : public EditorPageAppTest {};

TEST_F(AccessibleNamesTest, WelcomePageAndSignInDialogButtonsSayTheirLabels) {
  MakeApp();
  ASSERT_TRUE(Launch());
  auto* welcome = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
  ASSERT_NE(welcome, nullptr);
  int buttons = 0;
  EXPECT_EQ(BadlyNamedButtons(welcome, &buttons), std::vector<std::string>());
  EXPECT_GE(buttons, 2);  // get started, log in
  // The back button, once shown, says what it does.
  welcome->titleBarControl->SetIsBackButtonVisible(true);
  EXPECT_EQ(BadlyNamedButtons(welcome->titleBarControl), std::vector<std::string>());

  auto* dialog = new Account::AuthDialog(Account::AuthSource::Login, Account::AuthState::NormalLogout, true);
  auto shown = dialog->ShowAsync();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()) == dialog; }));
  buttons = 0;
  EXPECT_EQ(BadlyNamedButtons(dialog, &buttons), std::vector<std::string>());
  EXPECT_GE(buttons, 3);  // primary, secondary, cancel
  EXPECT_EQ(dialog->PrimaryActionButton->objectName(), "AuthDialog_PrimaryButton");
}

TEST_F(AccessibleNamesTest, DashboardAndEditorTitleBarButtonsSayTheirLabels) {
  Start();
  QWidget* dashboard = app->RootFrame()->Content();
  ASSERT_NE(qobject_cast<Dashboard::DashboardPage*>(dashboard), nullptr);
  int buttons = 0;
  EXPECT_EQ(BadlyNamedButtons(dashboard, &buttons), std::vector<std::string>());
  EXPECT_GE(buttons, 2);  // new design, import

  // The classic menu: the title row keeps every button (the new side menu takes some of them).
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  OpenEditorPage();
  ASSERT_FALSE(HasFatalFailure());
  page->titleBarControl->SetIsBackButtonVisible(true);
  buttons = 0;
  EXPECT_EQ(BadlyNamedButtons(page->titleBarControl, &buttons), std::vector<std::string>());
  EXPECT_EQ(BadlyNamedButtons(page->findChild<QWidget*>("menuGrid"), &buttons), std::vector<std::string>());
  EXPECT_GE(buttons, 12);
  // The ids stay where the tests find them.
  EXPECT_NE(page->findChild<QWidget*>("EditorPage_MoreButton"), nullptr);
  EXPECT_NE(page->findChild<QWidget*>("ItemsButton"), nullptr);
}

}  // namespace
}  // namespace Korvane::Testing
