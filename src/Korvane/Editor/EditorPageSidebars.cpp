// The items and properties sidebars: their contents from the table of views by view-model type,
// and their open state following the view models.
#include <set>
#include <typeindex>
#include <unordered_map>

#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Overlay/Items/Drawings/DrawingsSidebar.h"
#include "Korvane/Overlay/Items/ModelingSidebar.h"

namespace Korvane::Editor {

namespace {

using GeneratorTable = std::unordered_map<std::type_index, std::shared_ptr<Layout::ISidebarContentViewGenerator>>;

// Filled once, at first use. The three properties sidebars bring their generators with their own
// parts; until then their view models have no view here. The drawings list is the classic side
// menu's: it has its view only while that menu is in use at first use.
GeneratorTable& Generators() {
  static GeneratorTable table = [] {
    GeneratorTable filled;
    filled[typeid(Overlay::Items::ModelingSidebarViewModel)] = std::make_shared<Overlay::Items::ModelingSidebarGenerator>();
    if (!Preferences::UserPreferences::NewSideMenuEnabled())
      filled[typeid(Overlay::Items::Drawings::DrawingsSidebarViewModel)] =
          std::make_shared<Overlay::Items::Drawings::DrawingsSidebarGenerator>();
#if KORVANE_INTERNAL_BUILD
    filled[typeid(TestSidebarViewModel)] = std::make_shared<TestSidebarGenerator>();
#endif
    return filled;
  }();
  return table;
}

void ReportMissingViewOnce(const std::type_info& type) {
  static std::set<std::type_index> reported;
  if (reported.insert(std::type_index(type)).second)
    qWarning("No sidebar view for %s; nothing is shown", Foundation::QualifiedTypeName(type).c_str());
}

}  // namespace

Layout::SidebarContent* EditorPage::CreateSidebarContentView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) {
  if (!viewModel) return nullptr;
  const auto found = Generators().find(typeid(*viewModel));
  if (found == Generators().end() || !found->second) {
    ReportMissingViewOnce(typeid(*viewModel));
    return nullptr;
  }
  return found->second->CreateView(viewModel);
}

#if KORVANE_INTERNAL_BUILD
void EditorPage::SetSidebarContentViewGeneratorForTesting(std::type_index viewModelType,
                                                          std::shared_ptr<Layout::ISidebarContentViewGenerator> generator) {
  if (generator) Generators()[viewModelType] = std::move(generator);
  else Generators().erase(viewModelType);
}
#endif

void EditorPage::UpdatePropertiesSidebarContent() {
  // A new view on every change: the properties sidebar's view models come and go with tools.
  PropertiesSidebar->SetContent(CreateSidebarContentView(_editorPageVM->PropertiesSidebarVM()));
}

void EditorPage::UpdateItemsSidebarContent() {
  const auto viewModel = _editorPageVM->ItemsSidebarVM();
  Layout::SidebarContent* current = ItemsMenuSidebar->Content();
  if ((current ? current->SidebarViewModel() : nullptr) == viewModel) return;
  Layout::SidebarContent* view = CreateSidebarContentView(viewModel);
  // The width the user dragged carries over to the next items view.
  if (view && _itemsMenuSidebarWidth > 0) view->SetWidth(_itemsMenuSidebarWidth);
  ItemsMenuSidebar->SetContent(view);
}

void EditorPage::BindSidebars() {
  // Each sidebar opens and closes with its view model, followed again when the view model is replaced.
  _bindings.Follow(_editorPageVM, "ItemsSidebarVM", [vm = _editorPageVM.get()] { return vm->ItemsSidebarVM(); }, "IsOpen",
                   [this](const auto& sidebar) { ItemsMenuSidebar->SetIsOpen(sidebar && sidebar->IsOpen()); });
  _bindings.Follow(_editorPageVM, "PropertiesSidebarVM", [vm = _editorPageVM.get()] { return vm->PropertiesSidebarVM(); },
                   "IsOpen", [this](const auto& sidebar) { PropertiesSidebar->SetIsOpen(sidebar && sidebar->IsOpen()); });
}

}  // namespace Korvane::Editor
