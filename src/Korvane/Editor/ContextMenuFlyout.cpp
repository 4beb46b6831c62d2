/*
 * Builds a menu from a request and sends the chosen item's command to the command store. All items
 * are made in the constructor; Closed is raised when the menu hides.
 */
#include "Korvane/Editor/ContextMenuFlyout.h"

#include <QAction>

#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Editor {

ContextMenuFlyout::ContextMenuFlyout(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                     const ModelCore::MTContextMenuRequestedArgs& args, QWidget* parent)
    : QMenu(parent), _commandStore(std::move(commandStore)) {
  setObjectName(QStringLiteral("ContextMenuFlyout"));
  bool first = true;
  for (const auto& block : args.Blocks) {
    if (!first) addSeparator();
    first = false;
    for (const auto& item : block.Items) {
      QAction* action = addAction(QString::fromStdString(item.Name));
      action->setCheckable(true);
      action->setChecked(item.State);
      // Command, position and part are copied into the handler, since the request is passed by
      // reference and may be gone when an item is chosen.
      connect(action, &QAction::triggered, this,
              [this, command = item.commandType, clickPos = args.ClickPos, part = args.PickedBodyPartID] {
                if (!_commandStore) return;
                _commandStore->PerformActionOfCommand(
                    command, Input::CommandContextHelper::CreateContext(
                                 clickPos, part, ModelCore::CommandOpenFrom::ContextMenu, std::nullopt, std::nullopt));
              });
    }
  }
  connect(this, &QMenu::aboutToHide, this, [this] {
    // A menu can be opened and hidden again; the flag keeps Closed to its first hiding.
    if (_closed) return;
    _closed = true;
    Closed.Raise();
  });
}

}  // namespace Korvane::Editor
