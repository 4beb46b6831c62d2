#pragma once

#include <memory>

#include <QMenu>

#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTContextMenuRequestedArgs.h"

namespace Korvane::Editor {

// The editor's context menu in its plain form: one checkable item per command of the request, in
// its order, a separator between blocks. Choosing an item performs the command aimed at the
// request's click position and picked part, opened from the context menu. Icons and shortcut texts
// come with the overlay's own context menu.
class ContextMenuFlyout : public QMenu {
  Q_OBJECT
public:
  ContextMenuFlyout(std::shared_ptr<ModelCore::IMTCommandStore> commandStore, const ModelCore::MTContextMenuRequestedArgs& args,
                    QWidget* parent = nullptr);

  // Raised once when the menu closes, chosen or dismissed.
  Event<> Closed;

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  bool _closed = false;
};

}  // namespace Korvane::Editor
