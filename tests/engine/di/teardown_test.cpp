/*
 * Checks the order in which a scene, and then the whole engine, is taken down: destroy callbacks,
 * then dispose hooks, then the freeing of components. Broadcasters write to the journal when
 * destroyed and when freed, while listeners unsubscribe from a broadcaster's event in Dispose and
 * record how many subscribers remain. One pair lives in the Level scene and the other belongs to
 * the persistent scene and the project container, so the same order is checked at both levels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/core/event.h"
#include "engine/di/context.h"

namespace engine::di {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// A scene component with an event, as the composition roots' controllers subscribe to.
class Broadcaster : public Component {
 public:
  explicit Broadcaster(Journal& journal, std::string tag)
      : journal_(&journal), tag_(std::move(tag)) {}
  // Marks the moment the memory goes, which is later than OnDestroy; the journal must outlive the
  // component.
  ~Broadcaster() override { journal_->push_back(tag_ + ".freed"); }
  Event<> changed;

 protected:
  void OnDestroy() override { journal_->push_back(tag_ + ".OnDestroy"); }

 private:
  Journal* journal_;
  std::string tag_;
};

// Given the component; subscribes when initialised and unsubscribes in its dispose hook,
// holding a plain reference (no liveness check).
template <const char* Tag>
struct Listener : IInitializable, IDisposable {
  Listener(Journal& j, Broadcaster& b) : journal(&j), broadcaster(&b) {}
  void Initialize() override {
    token = broadcaster->changed.Add([] {});
  }
  void Dispose() override {
    // Reaches through a plain pointer, so the broadcaster must still be in memory here. That is
    // why disposal has to come after the destroy callbacks but before the frees.
    broadcaster->changed.Remove(token);
    // Counted after the removal, so with one listener per broadcaster the entry reads "(0 left)".
    journal->push_back(std::string(Tag) + ".Dispose (" +
                       std::to_string(broadcaster->changed.Count()) + " left)");
  }
  Journal* journal;
  Broadcaster* broadcaster;
  EventToken token;
};
// Named arrays, because a string literal cannot be a template argument while an array with static
// storage can.
constexpr char kScene[] = "scene";
constexpr char kProject[] = "project";
struct SceneListener : Listener<kScene> {
  using Dependencies = Types<Journal, Broadcaster>;
  using Listener::Listener;
};
// Declares no Dependencies list, since the factory in the fixture builds it and passes the
// broadcaster directly.
struct ProjectListener : Listener<kProject> {
  using Listener::Listener;
};

class TeardownTest : public ::testing::Test {
 protected:
  TeardownTest() : system_(DiSystem::Attach(engine_)) {
    async::Scheduler::Attach(engine_);
    // The project container is given a component of the persistent scene.
    Scene& persistent = engine_.Scenes().PersistentScene();
    // Created before the project is composed, because the factory below captures this reference
    // and hands it to the listener.
    Broadcaster& app = persistent.CreateObject("app").AddComponent<Broadcaster>(journal_, "app");
    system_.ComposeProject({std::make_shared<FunctionInstaller>([this, &app](Container& c) {
      c.Bind<Journal>().UseInstance(journal_);
      c.BindInterfaces<ProjectListener>()
          .UseFactory([&app](Container& k) {
            return std::make_shared<ProjectListener>(k.Resolve<Journal>(), app);
          })
          .Shared();
    })});
    engine_.Scenes().RegisterScene("Level", [this](Scene& scene) {
      scene.CreateObject("broadcaster").AddComponent<Broadcaster>(journal_, "level");
      scene.Extension<SceneContext>().AddInstaller([](Container& c) {
        c.Bind<Broadcaster>().UseSceneComponent().Shared();
        c.BindInterfaces<SceneListener>().Shared();
      });
    });
  }

  // Declared before the engine so that it is destroyed after it; destructors of components still
  // write here.
  Journal journal_;
  Engine engine_;
  DiSystem& system_;
};

TEST_F(TeardownTest, DisposeHooksRunAfterDestroyCallbacksAndBeforeTheFrees) {
  engine_.Scenes().LoadScene("Level", LoadSceneMode::Additive);
  engine_.RunFrame();
  // The unload is only requested here; the frame that follows carries it out.
  engine_.Scenes().UnloadSceneAsync("Level");
  engine_.RunFrame();
  EXPECT_THAT(journal_, ElementsAre("level.OnDestroy", "scene.Dispose (0 left)", "level.freed"));
  journal_.clear();
  // The project listener is disposed only now: unloading Level left it and the persistent
  // broadcaster alone.
  engine_.Shutdown();
  EXPECT_THAT(journal_, ElementsAre("app.OnDestroy", "project.Dispose (0 left)", "app.freed"));
}

TEST_F(TeardownTest, TheSceneTokenIsCancelledBeforeTheDestroyCallbacks) {
  engine_.Scenes().LoadScene("Level", LoadSceneMode::Additive);
  // Taken while the scene is open, since the context can no longer be looked up by scene name
  // after the unload.
  const async::CancellationToken token =
      engine_.Scenes().GetSceneByName("Level")->Extension<SceneContext>().Cancellation();
  // Guards the test's meaning: a token that can never be cancelled would never run the callback
  // registered next.
  ASSERT_TRUE(token.CanBeCanceled());
  auto registration = token.Register([this] { journal_.push_back("cancelled"); });
  engine_.Scenes().UnloadSceneAsync("Level");
  engine_.RunFrame();
  EXPECT_THAT(journal_,
              ElementsAre("cancelled", "level.OnDestroy", "scene.Dispose (0 left)", "level.freed"));
}

}  // namespace
}  // namespace engine::di
