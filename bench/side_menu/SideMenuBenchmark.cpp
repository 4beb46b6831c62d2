// The side menu with one section of 500 command rows (icon, label, shortcut chips) in a 1280 × 800
// window, against the same 500 rows built directly in a QVBoxLayout. Every operation ends with the
// events processed and the window painted. Setting the content should cost at most twice the
// direct build, changing every shortcut at most half of it, and a section cleared and given back
// its items at most as much, with no row made again and at most three layout passes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSvgRenderer>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "Core/Dispatcher.h"
#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemsList.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSectionGroup.h"
#include "Platform.UI/QtDispatcher.h"

namespace {

using namespace Korvane::Overlay::NewSideMenu;
using Item = std::shared_ptr<SideMenuItemDescriptor>;

constexpr int kRows = 500;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Handling one event can post another, so the queue is run three times before the paint.
void Settle(QWidget& window) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  window.repaint();
}

// Row 27 has B in round 0 and C in round 1. A round divisible by 26 would give back the text of
// round 0.
std::string ShortcutOf(int i, int round) {
  return "Ctrl+Shift+" + std::string(1, static_cast<char>('A' + (i + round) % 26));
}

// Counts the layout passes of the rows' list.
class LayoutPassCounter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt merges layout requests pending for the same widget, so this counts the requests
    // delivered, not the changes made. The base class returns false, so the list still gets the
    // event.
    if (event->type() == QEvent::LayoutRequest) ++passes;
    return QObject::eventFilter(watched, event);
  }
  int passes = 0;
};

// Gets the window and menu shown and settled but leaves the content unset, so that each benchmark
// chooses whether SetMainContent falls inside its timed part.
struct OurMenu {
  OurMenu() {
    auto items = std::make_shared<SideMenuItems>();
    for (int i = 0; i < kRows; ++i) {
      auto item = std::make_shared<SideMenuItemDescriptor>(true);
      item->SetLabel("Command " + std::to_string(i));
      item->SetShortcut(ShortcutOf(i, 0));
      item->SetImageConfiguration(
          Korvane::Foundation::ThemedImageConfiguration("mainMenu_moreButton", Korvane::Foundation::EnumImageType::DarkLight));
      item->Click = [](SideMenuItemDescriptor&) {};
      // Kept apart from the section's list, so the same descriptors can be appended again after
      // that list is cleared.
      all.push_back(item);
      items->Append(item);
    }
    section = std::make_shared<SideMenuSectionDescriptor>();
    section->SetItems(items);
    content.Append(section);
    window.resize(kWidth, kHeight);
    container = new SideMenuContainer(&window);
    container->setGeometry(0, 0, kWidth, kHeight);
    menu = new SideMenu(&window);
    menu->setGeometry(0, 0, kWidth, kHeight);
    menu->SetSubMenuContainer(container);
    menu->SetLabelVisibilityMode(LabelVisibilityMode::Always);
    window.show();
    Settle(window);
  }
  // Takes the only section in content; callers ask after SetMainContent and a Settle, once the
  // menu has been given it.
  SideMenuSection* Section() const { return menu->mainGroup->SectionControls().at(0); }

  std::vector<Item> all;
  std::shared_ptr<SideMenuSectionDescriptor> section;
  SideMenuDescriptor content;
  // Declared after the descriptors and so destroyed before them: the window deletes the container
  // and menu, its children, while content, whose address the menu was given, still exists.
  QWidget window;
  SideMenuContainer* container = nullptr;
  SideMenu* menu = nullptr;
};

void BM_SideMenu_ContentSet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<OurMenu>();
    state.ResumeTiming();
    menu->menu->SetMainContent(&menu->content);
    Settle(menu->window);
    state.PauseTiming();
    state.SetLabel("baseline=BM_DirectRows_Build");
    state.counters["rows"] = menu->Section()->list->ContainersMadeForTesting();
    menu.reset();
    state.ResumeTiming();
  }
}

void BM_SideMenu_EveryShortcutChanged(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<OurMenu>();
    menu->menu->SetMainContent(&menu->content);
    Settle(menu->window);
    // Each new menu starts with the texts of round 0, so a multiple of 26 here would set the text
    // already there; ten iterations use rounds 1 to 10.
    ++round;
    state.ResumeTiming();
    for (int i = 0; i < kRows; ++i) menu->all[static_cast<std::size_t>(i)]->SetShortcut(ShortcutOf(i, round));
    Settle(menu->window);
    state.PauseTiming();
    state.SetLabel("baseline=BM_DirectRows_Build");
    menu.reset();
    state.ResumeTiming();
  }
}

void BM_SideMenu_SectionClearedAndAddedBack(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<OurMenu>();
    menu->menu->SetMainContent(&menu->content);
    Settle(menu->window);
    SideMenuSection* section = menu->Section();
    // The first fill has already made containers, so the later count is taken relative to this
    // one: 500 - 500 = 0 when every row is reused.
    const int made = section->list->ContainersMadeForTesting();
    LayoutPassCounter counter;
    // Installed after the first Settle, so the initial layout is not counted.
    section->list->installEventFilter(&counter);
    auto& items = *menu->section->Items();
    state.ResumeTiming();
    // No events are run between the clearing and the refill, so posted work reaches the list only
    // once the items are back. The same descriptor objects return in the same order.
    items.Clear();
    for (const auto& item : menu->all) items.Append(item);
    Settle(menu->window);
    state.PauseTiming();
    state.SetLabel("baseline=BM_DirectRows_Build");
    state.counters["rows_made"] = section->list->ContainersMadeForTesting() - made;
    state.counters["layout_passes"] = counter.passes;
    section->list->removeEventFilter(&counter);
    menu.reset();
    state.ResumeTiming();
  }
}

// The same rows as plain widgets: an icon, the label and a chip per key, stacked in a QVBoxLayout.
void BM_DirectRows_Build(benchmark::State& state) {
  const QString icon = QString(KORVANE_SOURCE_ASSETS_DIR) + "/Images/mainMenu_moreButton_light.svg";
  for (auto _ : state) {
    state.PauseTiming();
    QWidget window;
    window.resize(kWidth, kHeight);
    window.show();
    Settle(window);
    state.ResumeTiming();
    // A widget added to a window already shown stays hidden until show(), so the rows are built
    // under a hidden column.
    auto* column = new QWidget(&window);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (int i = 0; i < kRows; ++i) {
      auto* row = new QWidget(column);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(8, 4, 8, 4);
      QPixmap pixmap(24, 24);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      // The file is loaded and rendered again for each row, so 500 icon renderings are part of the
      // baseline.
      QSvgRenderer(icon).render(&painter);
      // The painter must be done with the pixmap before the label takes it.
      painter.end();
      auto* image = new QLabel(row);
      image->setPixmap(pixmap);
      h->addWidget(image);
      h->addWidget(new QLabel(QString("Command %1").arg(i), row), 1);
      for (const char* key : {"Ctrl", "Shift", "A"}) h->addWidget(new QLabel(key, row));
      layout->addWidget(row);
    }
    // The window has no layout to size the column, so it takes the size its own rows ask for.
    column->adjustSize();
    column->show();
    Settle(window);
  }
}

BENCHMARK(BM_SideMenu_ContentSet)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SideMenu_EveryShortcutChanged)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SideMenu_SectionClearedAndAddedBack)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DirectRows_Build)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // The platform is read when QApplication is constructed, so this comes first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The final 0 lets a folder set by the caller stand; BM_DirectRows_Build takes its icon from the
  // compiled-in path regardless.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 0);
  QApplication app(argc, argv);
  Korvane::Dispatcher::SetCurrent(std::make_shared<Korvane::Platform::UI::QtDispatcher>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Korvane::Dispatcher::SetCurrent(nullptr);
  return 0;
}
