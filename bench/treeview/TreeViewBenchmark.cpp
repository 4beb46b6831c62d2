// Our tree view against QTreeView over QStandardItemModel (uniform row heights) on one tree of
// 10 × 10 × 10 × 50 nodes (51,110), in the same 400 × 800 offscreen viewport. Every operation ends
// with the events processed and the viewport painted, for both. Opening the whole tree is measured
// in both orders against QTreeView::expandAll, the quickest way QTreeView has: top-down, one node at
// a time, is how an owner opens it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Dispatcher.h"
#include "Platform.UI/QtDispatcher.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"

namespace {

using Korvane::UI::Controls::CollectionChange;
using Korvane::UI::Controls::KorvaTreeView;
using Korvane::UI::Controls::KorvaTreeViewNode;
using NodePtr = std::shared_ptr<KorvaTreeViewNode>;

// Nodes per parent at each level, giving 10 + 100 + 1,000 + 50,000 rows. Both builders stop at a
// literal 4, this array's length, so a change in the number of levels must reach those tests too.
// The subtree benchmarks take the sixth top node, so the first entry must stay at 6 or more.
constexpr int kFanOut[] = {10, 10, 10, 50};
constexpr int kWidth = 400;
constexpr int kHeight = 800;
constexpr int kScrollSteps = 200;

// Pending layout and update events run first, so the paint sees their outcome. repaint() paints
// before it returns, where update() would only queue the work and let it slip past the timed
// region.
void Settle(QAbstractScrollArea& view) {
  QCoreApplication::processEvents();
  view.viewport()->repaint();
}

// --- Ours

struct OurTree {
  // The view is shown before it is filled. A node joins its parent only after its own children are
  // in place, so a top node reaches the view with its 5,110 descendants already attached.
  OurTree() {
    view.resize(kWidth, kHeight);
    view.show();
    // A std::function, because the lambda calls itself by name. It captures itself by reference,
    // so it must not outlive the constructor.
    std::function<void(Korvane::UI::Controls::KorvaTreeViewNodeVector&, int, const QString&)> fill =
        [&](auto& children, int level, const QString& prefix) {
          for (int i = 0; i < kFanOut[level]; ++i) {
            auto node = std::make_shared<KorvaTreeViewNode>();
            node->SetContent((prefix + QString::number(i)).toStdString());
            // Recorded before the recursion here and after it in `all`, which gives the two
            // orders: preOrder begins Node 0, Node 0.0, Node 0.0.0, while `all` begins with the
            // fifty leaves of Node 0.0.0 and then that node itself.
            preOrder.push_back(node);
            if (level + 1 < 4) fill(node->Children(), level + 1, prefix + QString::number(i) + ".");
            children.Append(node);
            all.push_back(node);
          }
        };
    fill(view.RootNodes(), 0, "Node ");
    for (std::size_t i = 0; i < view.RootNodes().Count(); ++i) top.push_back(view.RootNodes()[static_cast<std::uint32_t>(i)]);
    // Subscribed after the fill, so changes raised while filling are not counted. The handler
    // holds `this`, so the tree must stay at one address; the benchmarks keep it behind a
    // unique_ptr.
    changes = view.ListControl()->ListViewModel().VectorChanged.Subscribe(
        [this](auto&, const Korvane::UI::Controls::VectorChangedEventArgs& args) {
          if (args.GetCollectionChange() == CollectionChange::ItemInserted) ++inserted;
          else if (args.GetCollectionChange() == CollectionChange::ItemRemoved) ++removed;
          else ++other;
        });
    Settle(*view.ListControl());
  }
  // Bottom-up: each subtree is laid out while hidden, and comes in whole with its top node.
  void ExpandAll() {
    // Leaves are skipped, leaving 1,110 nodes to expand. Under each top node that is 1 + 10 + 100
    // = 111, and the top node's own turn comes last.
    for (const auto& node : all)
      if (node->Children().Count() != 0) node->SetIsExpanded(true);
  }
  // Top-down, as an owner opens a tree: each node's children come in as rows below it.
  void ExpandTopDown() {
    for (const auto& node : preOrder)
      if (node->Children().Count() != 0) node->SetIsExpanded(true);
  }
  // Called right before timing starts, so that rows inserted while a benchmark prepares its tree
  // stay out of the reported counts.
  void ResetCounts() { inserted = removed = other = 0; }

  KorvaTreeView view;
  std::vector<NodePtr> all;  // post-order
  std::vector<NodePtr> preOrder;
  std::vector<NodePtr> top;
  // Declared after the view, so it is destroyed before the view whose list it listens to.
  Korvane::Subscription changes;
  std::int64_t inserted = 0, removed = 0, other = 0;
};

// The counters are assigned, not summed, so the figures shown are those of the last iteration. The
// baseline is plain text and must be kept equal to the name of the QTreeView benchmark it points
// to.
void Report(benchmark::State& state, const OurTree& tree, const char* baseline) {
  state.SetLabel(std::string("baseline=") + baseline);
  state.counters["rows"] = tree.view.ListControl()->ListViewModel().Count();
  state.counters["inserted"] = double(tree.inserted);
  state.counters["removed"] = double(tree.removed);
  state.counters["other_changes"] = double(tree.other);
}

// Expanding uses the tree up, so each iteration builds a new one with the clock stopped.
void BM_KorvaTreeView_ExpandAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<OurTree>();
    tree->ResetCounts();
    state.ResumeTiming();
    tree->ExpandAll();
    Settle(*tree->view.ListControl());
    state.PauseTiming();
    Report(state, *tree, "BM_QTreeView_ExpandAll");
    // Destroyed here, while the clock is stopped; left to the end of the scope, the teardown of
    // 51,110 nodes would be timed.
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_KorvaTreeView_ExpandTopDown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<OurTree>();
    tree->ResetCounts();
    state.ResumeTiming();
    tree->ExpandTopDown();
    Settle(*tree->view.ListControl());
    state.PauseTiming();
    Report(state, *tree, "BM_QTreeView_ExpandAll");
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_KorvaTreeView_CollapseTopLevel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<OurTree>();
    tree->ExpandAll();
    Settle(*tree->view.ListControl());
    tree->ResetCounts();
    state.ResumeTiming();
    // Each collapse hides 5,110 descendants. The ten run back to back with one settle after them,
    // so the time holds a single final paint.
    for (const auto& node : tree->top) node->SetIsExpanded(false);
    Settle(*tree->view.ListControl());
    state.PauseTiming();
    Report(state, *tree, "BM_QTreeView_CollapseTopLevel");
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_KorvaTreeView_CollapseExpandSubtree(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<OurTree>();
    tree->ExpandAll();
    Settle(*tree->view.ListControl());
    // The settle above comes first so that the maximum reflects the expanded rows. Each top node
    // spans 5,111 rows, so top[5] sits at row 5 × 5,111 = 25,555, half of 51,110: with rows of one
    // height, halfway down the range puts it near the middle of the viewport, and the collapse
    // happens on screen.
    tree->view.ListControl()->verticalScrollBar()->setValue(tree->view.ListControl()->verticalScrollBar()->maximum() / 2);
    Settle(*tree->view.ListControl());
    tree->ResetCounts();
    const NodePtr middle = tree->top[5];
    state.ResumeTiming();
    middle->SetIsExpanded(false);
    // Settled between the two changes, so the collapsed state is really laid out and painted
    // before the node opens again.
    Settle(*tree->view.ListControl());
    middle->SetIsExpanded(true);
    Settle(*tree->view.ListControl());
    state.PauseTiming();
    Report(state, *tree, "BM_QTreeView_CollapseExpandSubtree");
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_KorvaTreeView_ScrollPages(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<OurTree>();
    tree->ExpandAll();
    Settle(*tree->view.ListControl());
    tree->ResetCounts();
    auto* bar = tree->view.ListControl()->verticalScrollBar();
    state.ResumeTiming();
    for (int step = 1; step <= kScrollSteps; ++step) {
      // Multiplying before dividing makes step 200 land exactly on the maximum, and 64 bits keep
      // the product from overflowing for maxima above about 10.7 million. One step passes some 255
      // rows, more than 800 pixels hold, so each paint shows new rows.
      bar->setValue(static_cast<int>(std::int64_t(bar->maximum()) * step / kScrollSteps));
      Settle(*tree->view.ListControl());
    }
    state.PauseTiming();
    Report(state, *tree, "BM_QTreeView_ScrollPages");
    tree.reset();
    state.ResumeTiming();
  }
}

// --- QTreeView

struct QtTree {
  QtTree() {
    std::function<void(QStandardItem*, int, const QString&)> fill = [&](QStandardItem* parent, int level,
                                                                        const QString& prefix) {
      for (int i = 0; i < kFanOut[level]; ++i) {
        // appendRow hands the item to its parent, and the model owns the root, so nothing here is
        // deleted by hand.
        auto* item = new QStandardItem(prefix + QString::number(i));
        if (level + 1 < 4) fill(item, level + 1, prefix + QString::number(i) + ".");
        parent->appendRow(item);
      }
    };
    fill(model.invisibleRootItem(), 0, "Node ");
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    // Attached once the model is full, so the view takes in the finished tree and hears none of
    // the row insertions.
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    view.show();
    Settle(view);
  }
  // Declared before the view, so the model outlives it on destruction.
  QStandardItemModel model;
  QTreeView view;
};

void BM_QTreeView_ExpandAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<QtTree>();
    state.ResumeTiming();
    tree->view.expandAll();
    Settle(tree->view);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

// Top-down one node at a time, the owner's order (a baseline of none of ours: for comparison).
void BM_QTreeView_ExpandTopDown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<QtTree>();
    // Gathered while the clock is stopped, so only the expand calls are timed. Plain QModelIndex
    // values are enough because the model does not change between the walk and their use.
    std::vector<QModelIndex> preOrder;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int row = 0; row < tree->model.rowCount(parent); ++row) {
        const QModelIndex index = tree->model.index(row, 0, parent);
        if (tree->model.hasChildren(index)) preOrder.push_back(index);
        walk(index);
      }
    };
    walk(QModelIndex());
    state.ResumeTiming();
    for (const auto& index : preOrder) tree->view.expand(index);
    Settle(tree->view);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_QTreeView_CollapseTopLevel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<QtTree>();
    tree->view.expandAll();
    Settle(tree->view);
    state.ResumeTiming();
    // Only the top rows are collapsed, matching the loop over `top` on our side.
    for (int row = 0; row < tree->model.rowCount(); ++row) tree->view.collapse(tree->model.index(row, 0));
    Settle(tree->view);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_QTreeView_CollapseExpandSubtree(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<QtTree>();
    tree->view.expandAll();
    Settle(tree->view);
    tree->view.verticalScrollBar()->setValue(tree->view.verticalScrollBar()->maximum() / 2);
    Settle(tree->view);
    // Row 5 at the top level, the same node that our benchmark takes as top[5].
    const QModelIndex middle = tree->model.index(5, 0);
    state.ResumeTiming();
    tree->view.collapse(middle);
    Settle(tree->view);
    tree->view.expand(middle);
    Settle(tree->view);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_QTreeView_ScrollPages(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<QtTree>();
    tree->view.expandAll();
    Settle(tree->view);
    // The same 200 positions, as fractions of this bar's own range, so the two views may scroll in
    // different units.
    auto* bar = tree->view.verticalScrollBar();
    state.ResumeTiming();
    for (int step = 1; step <= kScrollSteps; ++step) {
      bar->setValue(static_cast<int>(std::int64_t(bar->maximum()) * step / kScrollSteps));
      Settle(tree->view);
    }
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

// The count is fixed because the library otherwise picks it from the timed part alone, and the
// untimed building of a tree per iteration could then dominate the run.
BENCHMARK(BM_KorvaTreeView_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KorvaTreeView_ExpandTopDown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QTreeView_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QTreeView_ExpandTopDown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KorvaTreeView_CollapseTopLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QTreeView_CollapseTopLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KorvaTreeView_CollapseExpandSubtree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QTreeView_CollapseExpandSubtree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KorvaTreeView_ScrollPages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QTreeView_ScrollPages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a platform the caller has already set. It must come before QApplication,
  // which reads the variable when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Set before the benchmarks run, since they are what creates the views.
  Korvane::Dispatcher::SetCurrent(std::make_shared<Korvane::Platform::UI::QtDispatcher>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared while the application object still exists, as `app` is destroyed only when main
  // returns.
  Korvane::Dispatcher::SetCurrent(nullptr);
  return 0;
}
