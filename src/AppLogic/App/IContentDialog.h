#pragma once

#include <cstdint>
#include <string>

#include "AppLogic/Foundation/TypeName.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::App {

// Which button closed a modal dialog; None when it closed otherwise (Escape, Hide).
enum class ContentDialogResult : std::int32_t { None = 0, Primary = 1, Secondary = 2 };

// A modal dialog as the dialog manager drives it. The view side implements it with a dialog shown
// inside the application window; only one may be open at a time, and ShowAsync of a second one
// fails with an error whose message contains "ContentDialog".
class IContentDialog {
public:
  virtual ~IContentDialog() = default;

  // Opens the dialog; completes with the result once it has closed.
  virtual Task<ContentDialogResult> ShowAsync() = 0;
  // Closes the dialog with None; nothing when it is not open.
  virtual void Hide() = 0;

  // Names of the dialog's class, for breadcrumbs and error texts.
  virtual std::string QualifiedName() const { return Foundation::QualifiedTypeName(typeid(*this)); }
  virtual std::string SimpleName() const { return Foundation::SimpleTypeName(typeid(*this)); }

  // Raised once the dialog has closed, with its result.
  Korvane::Event<ContentDialogResult> Closed;
};

}  // namespace Korvane::App
