#pragma once

#include <functional>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QVBoxLayout;

namespace Korvane::UI::Controls {

class ThemedImage;

// A yes-or-no question under a picture, with its title and text; the dialog sets its buttons.
// It answers exactly once: true when closed with the primary button, false otherwise (also when
// it goes without ever closing, or has no one to answer).
class PictureQuestionDialog : public ContentDialogBase {
  Q_OBJECT
public:
  ~PictureQuestionDialog() override;

  ThemedImage* Picture;
  QLabel* Heading;
  QLabel* Text;

protected:
  PictureQuestionDialog(std::function<void(bool)> answer, const Foundation::ThemedImageConfiguration& picture,
                        const QString& heading);

private:
  void Answer(bool yes);

  std::function<void(bool)> _answer;
  bool _answered = false;
  Subscription _closed;
};

}  // namespace Korvane::UI::Controls
