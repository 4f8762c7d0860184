/*
 * Checks how the window controller keeps its stack, animates views and handles odd requests, using
 * small windows that count their calls. A plain show hides the window on top and pushes the new
 * one; a plain hide pops the top and shows the one beneath again. The modal pair pushes and pops
 * without touching the window beneath. Requests return tasks, so a test issues one, runs the clock
 * past the show or hide time, then reads the stack, counters and views. Views and controllers are
 * looked up by type, so the views need distinct classes.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"
#include "game/ui/windows/base_animated_window_view.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/window_commands.h"
#include "game/ui/windows/windows_controller.h"
#include "game/ui/windows/windows_system_installer.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using game::ui::BaseAnimatedWindowView;
using game::ui::BaseWindowController;
using game::ui::BaseWindowView;
using game::ui::WindowsController;
using game::ui::WindowsViewContainer;

// Animated views: show takes 0.5 s, hide 0.4 s.
class ViewA : public BaseAnimatedWindowView {
 public:
  // Keeps the last value passed in, so tests can see when input is switched.
  void SetViewInteractable(bool value) override { interactable = value; }
  bool interactable = false;
};
class ViewB : public BaseAnimatedWindowView {};
class ModalView : public BaseAnimatedWindowView {};
class PlainView : public BaseWindowView {};
class MissingView : public BaseWindowView {};
class BareAnimatedView : public BaseAnimatedWindowView {};  // no ScreenAnimator

// Counts its shows and hides and what it found at initialisation.
template <class View>
class Counted : public BaseWindowController<View> {
 public:
  // The counter is separate for each view type and shared by its controllers; a value of 1 after
  // repeated shows proves that the controller was reused.
  Counted() { ++made; }
  // Counts at the call, before the base class starts its task, so shows rises even if the
  // animation has not finished. HideWindow counts the same way.
  engine::async::Task<> ShowWindow() override {
    ++shows;
    return BaseWindowController<View>::ShowWindow();
  }
  engine::async::Task<> HideWindow() override {
    ++hides;
    return BaseWindowController<View>::HideWindow();
  }
  static inline int made = 0;
  int shows = 0;
  int hides = 0;
  bool viewAtInitialize = false;

 protected:
  // True means the view was already attached to the controller when this hook ran.
  void DoInitialize() override { viewAtInitialize = this->WindowView() != nullptr; }
};
using WindowA = Counted<ViewA>;
using WindowB = Counted<ViewB>;
using Modal = Counted<ModalView>;
using Plain = Counted<PlainView>;
using Missing = Counted<MissingView>;
using Bare = Counted<BareAnimatedView>;

// Builds a window whose show and hide take time. Two clips are named "hide", 0.4 s and 0.2 s long,
// and the longer one sets the hide length.
template <class View>
engine::SceneObject& AnimatedTemplate(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& object = scene.CreateObject("Window", parent);
  object.AddComponent<engine::ui::UiTransform>();
  auto& animator = object.AddComponent<engine::anim::Animator>();
  auto controller = std::make_shared<engine::anim::Controller>();
  controller->AddClip("show", 0.5f, false).AddClip("hide", 0.4f, false).AddClip("hide", 0.2f);
  animator.SetController(controller);
  object.AddComponent<game::ui::ScreenAnimator>().SetAnimators({&animator});
  object.AddComponent<View>();
  return object;
}
// Adds no ScreenAnimator, so shows and hides complete at once. The 300 by 200 size lets a test see
// that placing the view under the root replaces it.
template <class View>
engine::SceneObject& PlainTemplate(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& object = scene.CreateObject("Window", parent);
  object.AddComponent<engine::ui::UiTransform>().SetSizeDelta({300.0f, 200.0f});
  object.AddComponent<View>();
  return object;
}

class WindowsTest : public nf_test::UiTest {
 protected:
  WindowsTest() {
    // Static counters survive from one test to the next, so they start again from 0 here.
    WindowA::made = WindowB::made = Modal::made = Plain::made = Bare::made = 0;
    auto& resources = engine_.GetResources();
    resources.RegisterTemplate("A", AnimatedTemplate<ViewA>);
    resources.RegisterTemplate("B", AnimatedTemplate<ViewB>);
    resources.RegisterTemplate("Modal", AnimatedTemplate<ModalView>);
    resources.RegisterTemplate("Plain", PlainTemplate<PlainView>);
    // Pairs an animated view type with a template that has no animator, the case where there is
    // nothing to wait for.
    resources.RegisterTemplate("Bare", PlainTemplate<BareAnimatedView>);
    views_ = std::make_shared<WindowsViewContainer>();
    // The last entry lists ViewA a second time, under "B". The first entry wins, so ViewA still
    // comes from "A". MissingView has no entry, which makes its show fail.
    views_->appViews = {WindowsViewContainer::AppView::Of<ViewA>("A"),
                        WindowsViewContainer::AppView::Of<ViewB>("B"),
                        WindowsViewContainer::AppView::Of<ModalView>("Modal"),
                        WindowsViewContainer::AppView::Of<PlainView>("Plain"),
                        WindowsViewContainer::AppView::Of<BareAnimatedView>("Bare"),
                        WindowsViewContainer::AppView::Of<ViewA>("B")};
    viewsRoot_ = &engine::ui::CreateElement(*scene_, "Views", root_);
    viewsRoot_->Stretch();
    // The installer's fields are filled before InstallBindings, and the container is initialised
    // after the bindings are in place.
    game::ui::WindowsSystemInstaller installer;
    installer.windowsViewContainer = views_;
    installer.viewsRoot = viewsRoot_;
    installer.InstallBindings(*container_);
    container_->Initialize();
  }

  WindowsController& Windows() { return container_->Resolve<WindowsController>(); }
  // Dereferences the result of Find, which is null for a window whose show failed, so T has to
  // have been shown first.
  template <class T>
  T& Get() {
    return *Windows().Find<T>();
  }
  // Bottom first, top last; the same controller may appear twice.
  std::vector<game::ui::IWindowController*> Stack() { return Windows().OpenedWindows(); }

  std::shared_ptr<WindowsViewContainer> views_;
  engine::ui::UiTransform* viewsRoot_ = nullptr;
};

TEST_F(WindowsTest, PlainWindowReplacesTheTopAndBackShowsItAgain) {
  auto show = container_->Resolve<game::ui::ShowWindowCommandProvider>().Create();
  auto hide = container_->Resolve<game::ui::HideWindowCommandProvider>().Create();
  auto first = show.Execute<WindowA>();
  EXPECT_FALSE(first.IsCompleted());
  Run(0.6f);
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  WindowA& a = Get<WindowA>();
  EXPECT_TRUE(a.viewAtInitialize);
  EXPECT_TRUE(a.WindowView()->interactable);

  auto second = show.Execute<WindowB>();
  // Input on the old window goes off at the call, before another frame runs.
  EXPECT_FALSE(a.WindowView()->interactable);
  // Hiding A takes 0.4 s and showing B 0.5 s. One after the other would need 0.9 s, so finishing
  // within 0.6 s means that they overlap.
  Run(0.6f);
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(a.hides, 1);
  EXPECT_FALSE(a.WindowView()->Object().ActiveSelf());  // its hide time has passed
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&a, &Get<WindowB>()}));

  auto back = hide.Execute();
  Run(0.6f);
  EXPECT_TRUE(back.IsCompletedSuccessfully());
  EXPECT_EQ(Get<WindowB>().hides, 1);
  EXPECT_EQ(a.shows, 2);
  EXPECT_TRUE(a.WindowView()->Object().ActiveSelf());
  EXPECT_TRUE(a.WindowView()->interactable);
  EXPECT_FALSE(Get<WindowB>().WindowView()->Object().ActiveSelf());
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&a}));
}

TEST_F(WindowsTest, ModalOpensOverTheTopWithoutHidingOrReshowingIt) {
  Windows().ShowWindow<WindowA>().Forget();
  Run(0.6f);
  auto modal = container_->Resolve<game::ui::ShowModalWindowCommandProvider>().Create();
  auto close = container_->Resolve<game::ui::HideModalWindowCommandProvider>().Create();
  modal.Execute<Modal>().Forget();
  Run(0.6f);
  EXPECT_EQ(Stack().size(), 2u);
  close.Execute().Forget();
  Run(0.6f);
  WindowA& a = Get<WindowA>();
  EXPECT_EQ(a.shows, 1);
  EXPECT_EQ(a.hides, 0);
  EXPECT_TRUE(a.WindowView()->Object().ActiveSelf());
  EXPECT_EQ(Get<Modal>().hides, 1);
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&a}));
  // The modal's view goes in front of the window beneath while shown.
  modal.Execute<Modal>().Forget();
  // Compared straight after the call: the view moves forward when the show begins, not when it
  // ends.
  EXPECT_GT(Get<Modal>().WindowView()->GetTransform().GetSiblingIndex(),
            a.WindowView()->GetTransform().GetSiblingIndex());
}

TEST_F(WindowsTest, ClosingInAnyOrderAndEmptyStackHidesDoNothing) {
  // On an empty stack both hides return a task that has already completed.
  EXPECT_TRUE(Windows().HideWindow().IsCompletedSuccessfully());
  EXPECT_TRUE(Windows().HideModalWindow().IsCompletedSuccessfully());

  // The three calls follow one another without a frame between them, leaving A, the modal and B
  // from bottom to top.
  Windows().ShowWindow<WindowA>().Forget();
  Windows().ShowModalWindow<Modal>().Forget();
  Windows().ShowWindow<WindowB>().Forget();  // hides the modal, which stays on the stack
  Run(0.6f);
  WindowA& a = Get<WindowA>();
  Modal& m = Get<Modal>();
  EXPECT_EQ(m.hides, 1);
  EXPECT_EQ(a.hides, 0);            // under the modal, never hidden by the plain show
  Windows().HideWindow().Forget();  // B goes, the modal shows again
  Run(0.6f);
  EXPECT_EQ(m.shows, 2);
  Windows().HideModalWindow().Forget();  // the modal goes, A is left as it was
  Run(0.6f);
  // Still 1, because closing a modal does not show the window beneath it again.
  EXPECT_EQ(a.shows, 1);
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&a}));
  Windows().HideWindow().Forget();
  Run(0.6f);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(a.WindowView()->Object().ActiveSelf());

  // Showing a window already on the stack pushes it again, with the same controller.
  Windows().ShowWindow<WindowA>().Forget();
  Windows().ShowModalWindow<WindowA>().Forget();
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&a, &a}));
  EXPECT_EQ(WindowA::made, 1);
  EXPECT_EQ(scene_->FindComponents<ViewA>().size(), 1u);
}

TEST_F(WindowsTest, DuplicateAndMissingTemplatesAreLoggedAndAMissingViewFailsTheShow) {
  engine::log::Capture log;
  // A second view container initialisation reports the duplicate of ViewA; the first wins.
  views_->Initialize();
  EXPECT_TRUE(
      log.Contains(engine::log::Level::Error,
                   "Windows container already has view with type : " + engine::TypeName<ViewA>()));
  EXPECT_EQ(views_->GetView<ViewA>(), "A");

  Windows().ShowWindow<WindowA>().Forget();
  Run(0.6f);
  // The failure is read from the task, not at the call: A starts hiding first, and its 0.4 s fit
  // into the 0.6 s run.
  auto failed = Windows().ShowWindow<Missing>();
  Run(0.6f);  // completes once the window below has hidden
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_NE(failed.Exception(), nullptr);
  EXPECT_TRUE(log.Contains(
      engine::log::Level::Error,
      "Windows container does not contain view with type : " + engine::TypeName<MissingView>()));
  // A failed show leaves no controller behind and adds nothing to the stack.
  EXPECT_EQ(Windows().Find<Missing>(), nullptr);
  // The window below had started hiding and stays on the stack.
  EXPECT_EQ(Stack(), (std::vector<game::ui::IWindowController*>{&Get<WindowA>()}));
  EXPECT_EQ(Get<WindowA>().hides, 1);
}

TEST_F(WindowsTest, ViewsWithoutAnimatorAreImmediateAndPlainViewsStayVisible) {
  auto plain = Windows().ShowWindow<Plain>();
  // Complete with no frame run, since there is no animation to wait for.
  EXPECT_TRUE(plain.IsCompletedSuccessfully());
  PlainView* view = Get<Plain>().WindowView();
  // Placed under the views root, filling it.
  EXPECT_EQ(view->GetTransform().Parent(), &viewsRoot_->GetTransform());
  // The template's 300 by 200 has become a zero size delta, which under stretched anchors means
  // the parent's own size.
  EXPECT_EQ(view->Attached<engine::ui::UiTransform>()->SizeDelta(), glm::vec2(0.0f));
  EXPECT_TRUE(Windows().HideWindow().IsCompletedSuccessfully());
  Run(0.1f);
  EXPECT_TRUE(view->Object().ActiveSelf());

  auto bare = Windows().ShowWindow<Bare>();
  EXPECT_TRUE(bare.IsCompletedSuccessfully());
  EXPECT_TRUE(Windows().HideWindow().IsCompletedSuccessfully());
  // Unlike the plain view, an animated view is deactivated by hiding even when it has no animator.
  EXPECT_FALSE(Get<Bare>().WindowView()->Object().ActiveSelf());
}

TEST_F(WindowsTest, AnimatedViewDeactivatesOnlyAfterItsHideTime) {
  Windows().ShowWindow<WindowA>().Forget();
  Run(0.6f);
  ViewA* view = Get<WindowA>().WindowView();
  auto* animator = view->Attached<game::ui::ScreenAnimator>();
  EXPECT_FLOAT_EQ(animator->showLength, 0.5f);
  EXPECT_FLOAT_EQ(animator->hideLength, 0.4f);  // the longest of the two "hide" clips
  int hideEvents = 0;
  animator->onHide.Add([&] { ++hideEvents; });
  auto hidden = Windows().HideWindow();
  // 0.3 s falls short of the 0.4 s hide; the further 0.15 s below makes 0.45 s and passes it.
  Run(0.3f);
  EXPECT_FALSE(hidden.IsCompleted());
  EXPECT_TRUE(view->Object().ActiveSelf());
  EXPECT_EQ(hideEvents, 0);
  Run(0.15f);
  EXPECT_TRUE(hidden.IsCompletedSuccessfully());
  EXPECT_FALSE(view->Object().ActiveSelf());
  EXPECT_EQ(hideEvents, 1);

  // Shown again while its hide is under way: the late hide does not take it down.
  Windows().ShowWindow<WindowA>().Forget();
  Run(0.6f);
  Windows().HideWindow().Forget();
  Run(0.1f);
  // The hide began 0.1 s ago and would end 0.3 s from here, so the 0.6 s run goes past that moment
  // before the view is checked.
  Windows().ShowWindow<WindowA>().Forget();
  Run(0.6f);
  EXPECT_TRUE(view->Object().ActiveSelf());
  EXPECT_TRUE(view->interactable);
}

}  // namespace
