/*
 * Builds a push button that stacks a picture, a title and a description in its own layout and
 * passes its presses on as the `Clicked` event. The child widgets let the mouse through, so a
 * press anywhere on the card reaches the button itself. The two texts are kept only in their
 * labels, while the picture's address is stored beside the image so that it can be read back.
 */
#include "Korvane/Onboarding/PostOnboardingSelectionItem.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

#include "UI.Controls/ThemedImage.h"

namespace Korvane::Onboarding {

namespace {

QLabel* TextBlock(QWidget* parent, const char* name, const char* role) {
  auto* block = new QLabel(parent);
  block->setObjectName(name);
  if (role) block->setProperty("textRole", role);
  block->setTextFormat(Qt::PlainText);
  block->setWordWrap(true);
  block->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The card takes the clicks on its texts.
  block->setAttribute(Qt::WA_TransparentForMouseEvents);
  return block;
}

}  // namespace

PostOnboardingSelectionItem::PostOnboardingSelectionItem(QWidget* parent) : QPushButton(parent) {
  setObjectName("PostOnboardingSelectionItem");
  setProperty("card", true);
  setCursor(Qt::PointingHandCursor);
  // The 24 is the left and right margin set below, 12 each: 260 + 24 = 284, so the picture exactly
  // fills the content width.
  setFixedWidth(kIllustrationSize.width() + 24);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 14);
  layout->setSpacing(8);
  Illustration = new UI::Controls::BitmapIcon(this);
  Illustration->setObjectName("Illustration");
  Illustration->setFixedSize(kIllustrationSize);
  Illustration->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(Illustration);
  TitleBlock = TextBlock(this, "TitleBlock", "sectionTitle");
  layout->addWidget(TitleBlock);
  DescriptionBlock = TextBlock(this, "DescriptionBlock", nullptr);
  layout->addWidget(DescriptionBlock, 1);
  // This is the button's own signal, so pressing the card from the keyboard raises the event too.
  connect(this, &QPushButton::clicked, this, [this] { Clicked.Raise(); });
}

QSize PostOnboardingSelectionItem::sizeHint() const {
  // Room for two lines of description, so that both cards of a dialog are alike.
  const QSize content = layout()->sizeHint();
  // The floor is 146 + 110 = 256 high; taller content wins. The width is the one fixed in the
  // constructor.
  return {width(), std::max(content.height(), kIllustrationSize.height() + 110)};
}

void PostOnboardingSelectionItem::SetIllustrationSource(const std::string& uri) {
  _illustrationSource = uri;
  Illustration->SetUriSource(uri);
}

QString PostOnboardingSelectionItem::Title() const { return TitleBlock->text(); }
void PostOnboardingSelectionItem::SetTitle(const QString& title) { TitleBlock->setText(title); }
QString PostOnboardingSelectionItem::Description() const { return DescriptionBlock->text(); }
void PostOnboardingSelectionItem::SetDescription(const QString& description) { DescriptionBlock->setText(description); }

}  // namespace Korvane::Onboarding
