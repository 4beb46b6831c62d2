#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <thread>

#include "Platform.UI/Bindings.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/ViewLifetime.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Platform::UI::Bindings;

class SampleViewModel : public Foundation::BindableBase {
public:
  const std::string& Name() const { return _name; }
  void SetName(std::string value) {
    ++setterCalls;
    SetProperty(_name, std::move(value), "Name");
  }
  bool IsOn() const { return _isOn; }
  void SetIsOn(bool value) { SetProperty(_isOn, value, "IsOn"); }
  int Choice() const { return _choice; }
  void SetChoice(int value) { SetProperty(_choice, value, "Choice"); }
  void Raise(const std::string& name) { OnPropertyChanged(name); }

  int setterCalls = 0;

private:
  std::string _name;
  bool _isOn = false;
  int _choice = 0;
};

// A view as views hold their bindings: the last member.
class SampleView : public QWidget {
public:
  SampleView(std::shared_ptr<SampleViewModel> viewModel, std::function<void()> onApply) : _viewModel(std::move(viewModel)) {
    bindings.Bind(_viewModel, "Name", std::move(onApply));
  }
  std::shared_ptr<SampleViewModel> _viewModel;
  Bindings bindings;
};

class BindingsTest : public QtTest {
protected:
  void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &press);
    }
  }
  std::shared_ptr<SampleViewModel> viewModel = std::make_shared<SampleViewModel>();
  int changes = 0;
  Subscription counting = viewModel->PropertyChanged.Subscribe([this](const std::string&) { ++changes; });
};

TEST_F(BindingsTest, AppliesAtOnceThenOnlyOnItsOwnNameOrOnAll) {
  int applied = 0;
  SampleView view(viewModel, [&] { ++applied; });
  EXPECT_EQ(applied, 1);
  viewModel->Raise("IsOn");
  EXPECT_EQ(applied, 1);
  viewModel->Raise("Name");
  EXPECT_EQ(applied, 2);
  viewModel->Raise("");  // every property changed
  EXPECT_EQ(applied, 3);
  viewModel->SetName("same");
  viewModel->SetName("same");  // no change, no notification
  EXPECT_EQ(applied, 4);
}

TEST_F(BindingsTest, NeverAppliesAfterTheViewIsDeleted) {
  int applied = 0;
  auto* view = new SampleView(viewModel, [&] { ++applied; });
  delete view;
  viewModel->Raise("Name");
  EXPECT_EQ(applied, 1);

  // Deleted by an earlier handler of the same notification: the raise's snapshot still holds the
  // binding's handler, which must find it gone.
  SampleView* second = nullptr;
  Subscription deleting = viewModel->PropertyChanged.Subscribe([&](const std::string&) {
    delete second;
    second = nullptr;
  });
  second = new SampleView(viewModel, [&] { ++applied; });
  EXPECT_EQ(applied, 2);
  viewModel->Raise("Name");
  EXPECT_EQ(applied, 2);
  deleting.Reset();

  // A change from a worker that reaches the UI thread after the view is gone.
  auto* third = new SampleView(viewModel, [&] { ++applied; });
  std::thread([&] { viewModel->Raise("Name"); }).join();
  delete third;
  FlushDeferredDeletes();
  EXPECT_EQ(applied, 3);
}

TEST_F(BindingsTest, AChangeRaisedOnAWorkerIsAppliedOnTheUIThread) {
  const auto uiThread = std::this_thread::get_id();
  std::vector<std::thread::id> appliedOn;
  SampleView view(viewModel, [&] { appliedOn.push_back(std::this_thread::get_id()); });
  std::thread([&] { viewModel->Raise("Name"); }).join();
  EXPECT_EQ(appliedOn.size(), 1u);  // not yet: posted
  ASSERT_TRUE(ProcessEventsUntil([&] { return appliedOn.size() == 2; }));
  EXPECT_EQ(appliedOn, (std::vector{uiThread, uiThread}));
}

TEST_F(BindingsTest, TwoWayTextGivesOneChangePerEditAndNoEcho) {
  QLineEdit edit;
  viewModel->SetName("ab");
  changes = 0;
  viewModel->setterCalls = 0;
  Bindings bindings;
  bindings.BindTwoWay(viewModel, "Name", &edit, &SampleViewModel::Name, &SampleViewModel::SetName);
  EXPECT_EQ(edit.text(), "ab");
  EXPECT_EQ(viewModel->setterCalls, 0);  // showing the value writes nothing back
  EXPECT_EQ(changes, 0);

  // Typing in the middle: one change per key, the cursor stays where the user types.
  edit.setCursorPosition(1);
  Type(&edit, "xyz");
  EXPECT_EQ(viewModel->Name(), "axyzb");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(viewModel->setterCalls, 3);
  EXPECT_EQ(edit.cursorPosition(), 4);

  // A change of the view model shows in the field and is not written back.
  viewModel->SetName("new");
  EXPECT_EQ(edit.text(), "new");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(viewModel->setterCalls, 4);

  bindings.Reset();
  Type(&edit, "!");
  viewModel->SetName("later");
  EXPECT_EQ(viewModel->Name(), "later");
  EXPECT_EQ(edit.text(), "new!");
}

TEST_F(BindingsTest, TwoWayCheckedStateAndChoice) {
  QCheckBox box;
  QComboBox combo;
  combo.addItems({"a", "b", "c"});
  Bindings bindings;
  bindings.BindTwoWay(viewModel, "IsOn", &box, &SampleViewModel::IsOn, &SampleViewModel::SetIsOn);
  bindings.BindTwoWay(viewModel, "Choice", &combo, &SampleViewModel::Choice, &SampleViewModel::SetChoice);
  changes = 0;

  box.click();
  EXPECT_TRUE(viewModel->IsOn());
  combo.setCurrentIndex(2);
  EXPECT_EQ(viewModel->Choice(), 2);
  EXPECT_EQ(changes, 2);

  viewModel->SetIsOn(false);
  viewModel->SetChoice(1);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(changes, 4);
}

TEST_F(BindingsTest, ATwoWayWidgetDeletedFirstIsLeftAlone) {
  auto* edit = new QLineEdit;
  Bindings bindings;
  bindings.BindTwoWay(viewModel, "Name", edit, &SampleViewModel::Name, &SampleViewModel::SetName);
  delete edit;
  viewModel->SetName("x");
  EXPECT_EQ(viewModel->Name(), "x");
}


TEST_F(BindingsTest, AMultiNameBindAppliesOncePerChange) {
  int applied = 0;
  Bindings bindings;
  bindings.Bind(viewModel, {"Name", "IsOn"}, [&] { ++applied; });
  EXPECT_EQ(applied, 1);
  viewModel->SetName("a");
  EXPECT_EQ(applied, 2);
  viewModel->SetIsOn(true);
  EXPECT_EQ(applied, 3);
  viewModel->Raise("");  // every property: still one apply
  EXPECT_EQ(applied, 4);
  viewModel->SetChoice(2);
  EXPECT_EQ(applied, 4);
}

// A page the frame keeps, binding per visit as such pages do.
class KeptSamplePage : public Platform::UI::Page {
public:
  KeptSamplePage() { SetNavigationCacheMode(Platform::UI::NavigationCacheMode::Required); }
  static inline std::shared_ptr<SampleViewModel> viewModel;
  static inline int applied = 0;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs&) override {
    _visit.Bind(viewModel, "Name", [] { ++applied; });
  }
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) override { _visit.Reset(); }

private:
  Bindings _visit;
};

TEST_F(BindingsTest, AVisitsBindingsAreSilentAfterLeaving) {
  using Platform::UI::Frame;
  KeptSamplePage::viewModel = viewModel;
  KeptSamplePage::applied = 0;
  Frame::RegisterPageType("KeptSample", [] { return new KeptSamplePage(); });
  Frame::RegisterPageType("OtherSample", [] { return new Platform::UI::Page(); });
  {
    Frame frame;
    ASSERT_TRUE(frame.Navigate("KeptSample"));
    EXPECT_EQ(KeptSamplePage::applied, 1);
    viewModel->SetName("shown");
    EXPECT_EQ(KeptSamplePage::applied, 2);

    ASSERT_TRUE(frame.Navigate("OtherSample"));
    ASSERT_NE(frame.CachedPage("KeptSample"), nullptr);  // kept, hidden
    viewModel->SetName("hidden");
    viewModel->Raise("");
    EXPECT_EQ(KeptSamplePage::applied, 2);

    // The next visit applies at once and follows again.
    ASSERT_TRUE(frame.Navigate("KeptSample"));
    EXPECT_EQ(KeptSamplePage::applied, 3);
    viewModel->SetName("again");
    EXPECT_EQ(KeptSamplePage::applied, 4);
  }
  Frame::UnregisterPageType("KeptSample");
  Frame::UnregisterPageType("OtherSample");
  KeptSamplePage::viewModel.reset();
}

// A view model holding a replaceable sub-view-model, as the editor's holds its sidebars'.
class HolderViewModel : public Foundation::BindableBase {
public:
  const std::shared_ptr<SampleViewModel>& Sub() const { return _sub; }
  void SetSub(std::shared_ptr<SampleViewModel> value) { SetProperty(_sub, std::move(value), "Sub"); }

private:
  std::shared_ptr<SampleViewModel> _sub;
};

TEST_F(BindingsTest, ASubViewModelReplacedMidVisitRebinds) {
  auto holder = std::make_shared<HolderViewModel>();
  auto first = std::make_shared<SampleViewModel>();
  auto second = std::make_shared<SampleViewModel>();
  first->SetIsOn(true);
  holder->SetSub(first);
  std::vector<std::string> shown;  // what the view shows after each apply
  Bindings bindings;
  bindings.Follow(holder, "Sub", [holder] { return holder->Sub(); }, {"IsOn", "Name"},
                  [&](const std::shared_ptr<SampleViewModel>& sub) {
                    shown.push_back(!sub ? "none" : sub->IsOn() ? "on " + sub->Name() : "off " + sub->Name());
                  });
  EXPECT_EQ(shown, (std::vector<std::string>{"on "}));

  first->SetName("a");
  holder->SetSub(second);
  first->SetIsOn(false);  // the replaced one is no longer heard
  second->SetIsOn(true);
  holder->SetSub(nullptr);
  second->SetName("b");
  holder->SetSub(first);
  EXPECT_EQ(shown, (std::vector<std::string>{"on ", "on a", "off ", "on ", "none", "off a"}));

  bindings.Reset();
  first->SetIsOn(true);
  holder->SetSub(second);
  EXPECT_EQ(shown.size(), 6u);
}

TEST_F(BindingsTest, DeferredWorkRunsOnlyWhileItsViewLives) {
  auto dispatcher = std::make_shared<ManualDispatcher>();
  auto previous = Dispatcher::Current();
  Dispatcher::SetCurrent(dispatcher);
  int ran = 0;
  {
    Platform::UI::ViewLifetime lifetime;
    lifetime.Post([&] { ++ran; });
    lifetime.PostDelayed(100, [&] { ++ran; });
    dispatcher->RunUntilIdle();
    EXPECT_EQ(ran, 1);
    dispatcher->AdvanceBy(100);
    EXPECT_EQ(ran, 2);

    auto watch = lifetime.Watch();
    lifetime.Post([&] { ++ran; });
    lifetime.PostDelayed(100, [&] { ++ran; });
    auto guarded = lifetime.Guard([&](int by) { ran += by; });
    EXPECT_TRUE(watch);
    lifetime.End();  // the view's destructor has begun
    EXPECT_FALSE(watch);
    guarded(10);
    dispatcher->RunUntilIdle();
    dispatcher->AdvanceBy(100);
    EXPECT_EQ(ran, 2);
  }
  Dispatcher::SetCurrent(previous);
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

// A label whose polish is counted: the work a show before its window does ahead of time.
class CountingLabel : public QLabel {
public:
  using QLabel::QLabel;
  int polishes = 0;

protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Polish) ++polishes;
    return QLabel::event(e);
  }
};

TEST_F(BindingsTest, ShowIfLeavesAWidgetNeverHiddenToShowWithItsParent) {
  QWidget page;
  auto* label = new CountingLabel("text", &page);
  Platform::UI::ShowIf(label, true);
  EXPECT_EQ(label->polishes, 0);  // nothing done before the page shows
  page.show();
  EXPECT_TRUE(label->isVisible());

  // Hidden by the binding, shown again by it.
  Platform::UI::ShowIf(label, false);
  EXPECT_FALSE(label->isVisible());
  Platform::UI::ShowIf(label, true);
  EXPECT_TRUE(label->isVisible());

  // Hidden before its page shows: it stays hidden when the page shows.
  QWidget other;
  auto* hidden = new QLabel("text", &other);
  Platform::UI::ShowIf(hidden, false);
  other.show();
  EXPECT_FALSE(hidden->isVisible());
}

}  // namespace
}  // namespace Korvane::Testing
