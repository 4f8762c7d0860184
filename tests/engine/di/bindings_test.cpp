/*
 * Checks how Container turns bindings into objects: under which types they can be reached, how
 * long they are shared, where their dependencies come from and in which order their hooks run. The
 * small types below either declare Dependencies for their constructor or take what they need in
 * Inject. Many checks compare addresses, because equal values would not tell a shared object from
 * a copy. Resolution starts in the container asked and goes on to its parents, and failures
 * surface on resolving rather than on binding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/di/container.h"

namespace engine::di {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct IWallet {
  virtual ~IWallet() = default;
  virtual int Coins() const = 0;
};
struct IShop {
  virtual ~IShop() = default;
};
// BindInterfaces reads the Interfaces list, so just the types named there become reachable.
struct Wallet : IWallet, IShop {
  using Interfaces = Types<IWallet, IShop>;
  int Coins() const override { return 7; }
};

struct Tuning {
  float speed = 1.0f;
};
// Dependencies names the constructor's parameters in their order. The references are kept as
// pointers so that tests can see which object was passed.
struct Car {
  using Dependencies = Types<IWallet, Tuning>;
  Car(IWallet& w, Tuning& t) : wallet(&w), tuning(&t) {}
  IWallet* wallet;
  Tuning* tuning;
};

// The engine is declared before the container and so is destroyed after it.
class BindingsTest : public ::testing::Test {
 protected:
  Engine engine_;
  Container container_{nullptr, nullptr, "test"};
};

TEST_F(BindingsTest, AsItselfToInterfacesAndToInterfacesAndItself) {
  Container& c = container_;
  c.BindInterfaces<Wallet>().Shared();
  EXPECT_EQ(c.Resolve<IWallet>().Coins(), 7);
  // The two interfaces are separate bases with different addresses, so both are cast back to
  // Wallet before they are compared.
  EXPECT_EQ(dynamic_cast<Wallet*>(&c.Resolve<IWallet>()),
            dynamic_cast<Wallet*>(&c.Resolve<IShop>()))
      << "one shared instance for all its interfaces";
  // TryResolve gives null for a missing binding, where Resolve throws.
  EXPECT_EQ(c.TryResolve<Wallet>(), nullptr) << "not reachable under its own type";

  Container both;
  both.BindSelfAndInterfaces<Wallet>().Shared();
  EXPECT_EQ(&both.Resolve<Wallet>(), dynamic_cast<Wallet*>(&both.Resolve<IWallet>()));

  Container self;
  self.Bind<Wallet>().Shared();
  EXPECT_EQ(self.TryResolve<IWallet>(), nullptr) << "as itself serves no interface";
  EXPECT_EQ(&self.Resolve<Wallet>(), &self.Resolve<Wallet>());

  Container to;
  // An interface cannot be constructed, so To names the class to make for it.
  to.Bind<IWallet>().To<Wallet>().Shared();
  EXPECT_EQ(to.Resolve<IWallet>().Coins(), 7);
}

TEST_F(BindingsTest, SingleSharesTransientMakesNewAndConstructorGetsDependencies) {
  Container& c = container_;
  c.BindInterfaces<Wallet>().Shared();
  c.Bind<Tuning>().Shared();
  c.Bind<Car>().PerRequest();
  Car& first = c.Resolve<Car>();
  Car& second = c.Resolve<Car>();
  // The first car is still read after the second is made, so a new request must not replace the
  // earlier object.
  EXPECT_NE(&first, &second);
  EXPECT_EQ(first.tuning, second.tuning);
  EXPECT_EQ(first.wallet, &c.Resolve<IWallet>());
}

TEST_F(BindingsTest, InstanceMethodAndArguments) {
  Container& c = container_;
  Wallet wallet;
  c.Bind<IWallet>().UseInstance(wallet);
  // The binding hands out the caller's own object, not a copy of it.
  EXPECT_EQ(&c.Resolve<IWallet>(), &wallet);

  Tuning authored{3.5f};
  // No Tuning is bound here: the argument fills that parameter, and the wallet comes from its
  // binding.
  c.Bind<Car>().WithArguments(authored).PerRequest();
  authored.speed = 9.0f;
  EXPECT_EQ(c.Resolve<Car>().tuning->speed, 3.5f) << "an argument is copied at binding time";

  // A child container: its own Car binding is used, while the wallet is found in the parent.
  Container byRef(&c);
  byRef.Bind<Car>().WithArguments(std::ref(authored)).Shared();
  EXPECT_EQ(byRef.Resolve<Car>().tuning, &authored) << "std::ref passes the object itself";

  Container method(&c);
  int calls = 0;
  method.Bind<Tuning>()
      .UseFactory([&](Container&) {
        ++calls;
        return std::make_shared<Tuning>(Tuning{2.0f});
      })
      .PerRequest();
  method.Resolve<Tuning>();
  EXPECT_EQ(method.Resolve<Tuning>().speed, 2.0f);
  // PerRequest runs the factory on each of the two Resolve calls; a shared binding would have run
  // it once.
  EXPECT_EQ(calls, 2);
}

// An asset exists before the container sees it, so its dependency arrives through Inject and not
// through the constructor.
struct RemoteDefaults : IInjectable {
  void Inject(Container& c) override { tuning = &c.Resolve<Tuning>(); }
  Tuning* tuning = nullptr;
};

TEST_F(BindingsTest, ResourceBindingLoadsTheNamedAssetAndInjectsIt) {
  engine_.GetResources().AddAsset("Tuning", std::make_shared<Tuning>(Tuning{4.0f}));
  engine_.GetResources().AddAsset("Common/Remote", std::make_shared<RemoteDefaults>());
  container_.Bind<Tuning>().UseResource("Tuning").Shared();
  container_.Bind<RemoteDefaults>().UseResource("Common/Remote").Shared();
  EXPECT_EQ(container_.Resolve<Tuning>().speed, 4.0f);
  // Equal addresses show that injection used the same container's shared Tuning.
  EXPECT_EQ(container_.Resolve<RemoteDefaults>().tuning, &container_.Resolve<Tuning>());
  Container missing;
  // The unknown name is accepted here and fails when the asset is asked for.
  missing.Bind<Tuning>().UseResource("Nope").Shared();
  EXPECT_THROW(missing.Resolve<Tuning>(), std::runtime_error);
}

TEST_F(BindingsTest, ResolutionLooksInTheContainerThenItsParents) {
  // Builds the chain ui, scene, project. Tuning is 2.0 in scene and 1.0 in project: asked from ui,
  // the search stops at scene and gives 2.0, but Car is bound in project and so gets 1.0.
  Container project(nullptr, nullptr, "project");
  project.BindInterfaces<Wallet>().Shared();
  project.Bind<Tuning>().UseInstance(std::make_shared<Tuning>(Tuning{1.0f}));
  project.Bind<Car>().Shared();
  Container scene(&project, nullptr, "scene");
  scene.Bind<Tuning>().UseInstance(std::make_shared<Tuning>(Tuning{2.0f}));
  Container ui(&scene, nullptr, "ui");

  EXPECT_EQ(ui.Resolve<Tuning>().speed, 2.0f) << "the nearest container wins";
  EXPECT_EQ(&ui.Resolve<IWallet>(), &project.Resolve<IWallet>());
  EXPECT_EQ(ui.Resolve<Car>().tuning->speed, 1.0f)
      << "a binding is made where it is bound, with that container's dependencies";
  EXPECT_EQ(project.TryResolve<Tuning>()->speed, 1.0f);
  // False limits the question to ui itself, which binds nothing.
  EXPECT_FALSE(ui.HasBinding<Tuning>(false));
  // The nearer binding does not hide the farther one here: one from scene and one from project
  // make 2.
  EXPECT_EQ(ui.ResolveAll<Tuning>().size(), 2u);
}

TEST_F(BindingsTest, MissingBindingNamesTheTypeAndThePathToIt) {
  // Tuning is bound and IWallet is not, so the error has to name the wallet and the car that
  // needed it.
  container_.Bind<Car>().Shared();
  container_.Bind<Tuning>().Shared();
  try {
    container_.Resolve<Car>();
    FAIL() << "resolved a car without a wallet";
  } catch (const ResolveError& e) {
    EXPECT_THAT(e.what(), HasSubstr("engine::di::(anonymous namespace)::IWallet"));
    EXPECT_THAT(e.what(), HasSubstr("while building engine::di::(anonymous namespace)::Car"));
  }
  Container abstract;
  abstract.Bind<IWallet>();  // nothing says how to make it
  EXPECT_THROW(abstract.Resolve<IWallet>(), ResolveError);
}

// Needs itself, the shortest possible cycle. Without a check, building it would recurse until the
// stack ran out.
struct Loop {
  using Dependencies = Types<Loop>;
  explicit Loop(Loop&) {}
};

TEST_F(BindingsTest, CircularDependencyIsReported) {
  container_.Bind<Loop>().Shared();
  try {
    container_.Resolve<Loop>();
    FAIL();
  } catch (const ResolveError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Circular dependency"));
  }
}

// Writes its hook calls to a shared journal.
struct Journal {
  std::vector<std::string> calls;
};
// The number makes each instance a type of its own, so several can be bound side by side, and it
// prefixes the journal entries, as in "2Tick".
template <int N>
struct Hooked : IInitializable, ITickable, ILateTickable, IFixedTickable, IDisposable {
  using Dependencies = Types<Journal>;
  // Noted on construction, so the journal also shows when the container made the object.
  explicit Hooked(Journal& j) : journal(&j) { Note("made"); }
  void Initialize() override { Note("Initialize"); }
  void Tick() override { Note("Tick"); }
  void LateTick() override { Note("LateTick"); }
  void FixedTick() override { Note("FixedTick"); }
  void Dispose() override { Note("Dispose"); }
  void Note(const char* what) { journal->calls.push_back(std::to_string(N) + what); }
  Journal* journal;
};

TEST_F(BindingsTest, HooksRunInBindingOrderAndHookedObjectsAreMadeAtComposition) {
  Journal journal;
  Container& c = container_;
  c.Bind<Journal>().UseInstance(journal);
  c.BindInterfaces<Hooked<1>>().Shared();                 // lazy, but hooked
  c.BindSelfAndInterfaces<Hooked<2>>().Shared().Eager();  // eager
  c.Bind<Hooked<3>>().Shared();  // as itself: no hooks, made on first request
  c.BindInterfaces<Hooked<4>>().Shared();

  // Makes the objects in binding order. Being eager does not put 2 ahead of 1, and 3 is left out.
  c.ResolveEager();
  EXPECT_THAT(journal.calls, ElementsAre("1made", "2made", "4made"));
  // Emptied so that the next expectation covers hook calls alone.
  journal.calls.clear();
  c.Initialize();
  c.Initialize();  // once
  c.Tick();
  c.LateTick();
  c.FixedTick();
  c.Dispose();
  c.Dispose();  // once
  c.Tick();     // a disposed container ticks nothing
  // One phase finishes for all hooked objects before the next begins. Dispose follows binding
  // order too, not the reverse.
  EXPECT_THAT(journal.calls,
              ElementsAre("1Initialize", "2Initialize", "4Initialize", "1Tick", "2Tick", "4Tick",
                          "1LateTick", "2LateTick", "4LateTick", "1FixedTick", "2FixedTick",
                          "4FixedTick", "1Dispose", "2Dispose", "4Dispose"));
}

struct Failing : IInitializable {
  void Initialize() override { throw std::runtime_error("no network"); }
};

TEST_F(BindingsTest, FailingHookIsLoggedAndTheOthersStillRun) {
  log::Capture capture;
  Journal journal;
  Container c;  // disposed before the journal goes
  c.Bind<Journal>().UseInstance(journal);
  c.BindInterfaces<Failing>().Shared();
  c.BindInterfaces<Hooked<1>>().Shared();
  // Nothing was resolved beforehand, so this call also makes the hooked objects, hence "1made".
  // The first hook throws, and the second must still run.
  c.Initialize();
  EXPECT_THAT(journal.calls, ElementsAre("1made", "1Initialize"));
  EXPECT_TRUE(capture.Contains(
      log::Level::Error,
      "Initialize of engine::di::(anonymous namespace)::Failing failed: no network"));
}

TEST_F(BindingsTest, ChildOutlivingItsParentResolvesThroughTheGrandparent) {
  Container project;
  project.Bind<Tuning>().Shared();
  // Held by pointer so that the middle container can be destroyed while its child lives on.
  auto game = std::make_unique<Container>(&project, nullptr, "game");
  Container ui(game.get(), nullptr, "ui");
  // The child must be handed on to the grandparent here; otherwise its parent pointer would
  // dangle.
  game.reset();
  EXPECT_EQ(ui.Parent(), &project);
  EXPECT_NE(ui.TryResolve<Tuning>(), nullptr);
}

struct Injected : IInjectable {
  void Inject(Container& c) override { tuning = &c.Resolve<Tuning>(); }
  Tuning* tuning = nullptr;
};

TEST_F(BindingsTest, InstantiateMakesAndInjectsWithoutABinding) {
  container_.Bind<Tuning>().Shared();
  container_.BindInterfaces<Wallet>().Shared();
  // Car has no binding, yet its dependencies come from the container as they would for a bound
  // class.
  auto car = container_.Instantiate<Car>();
  EXPECT_EQ(car->tuning, &container_.Resolve<Tuning>());
  // Takes the other route: a default constructor, then Inject.
  EXPECT_EQ(container_.Instantiate<Injected>()->tuning, &container_.Resolve<Tuning>());
}

}  // namespace
}  // namespace engine::di
