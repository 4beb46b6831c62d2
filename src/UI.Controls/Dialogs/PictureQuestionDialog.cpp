/*
 * Lays out a picture, a heading and a text, and turns the way the dialog ends into one yes-or-no
 * callback. The Closed event and the destructor both lead to Answer, and the first of them to
 * arrive decides.
 */
#include "UI.Controls/Dialogs/PictureQuestionDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

PictureQuestionDialog::PictureQuestionDialog(std::function<void(bool)> answer,
                                             const Foundation::ThemedImageConfiguration& picture, const QString& heading)
    : _answer(std::move(answer)) {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  Picture = new ThemedImage(content);
  Picture->setFixedSize(400, 160);
  Picture->SetImageConfiguration(picture);
  layout->addWidget(Picture, 0, Qt::AlignHCenter);
  Heading = new QLabel(heading, content);
  Heading->setProperty("textRole", "dialogTitle");
  Heading->setWordWrap(true);
  Heading->setTextFormat(Qt::PlainText);
  layout->addWidget(Heading);
  // Left empty here; a derived dialog fills it in.
  Text = new QLabel(content);
  Text->setWordWrap(true);
  layout->addWidget(Text);
  SetContent(content);
  SetDefaultButton(App::ContentDialogResult::Primary);
  _closed = Closed.Subscribe([this](App::ContentDialogResult result) { Answer(result == App::ContentDialogResult::Primary); });
}

// Gives "no" if Closed never came. The derived part is already destroyed at this point, so the
// callback must not rely on it.
PictureQuestionDialog::~PictureQuestionDialog() { Answer(false); }

void PictureQuestionDialog::Answer(bool yes) {
  if (_answered) return;
  // Set before the callback runs, so a callback that closes the dialog cannot cause a second
  // answer.
  _answered = true;
  if (_answer) _answer(yes);
}

}  // namespace Korvane::UI::Controls
