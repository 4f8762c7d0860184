/*
 * Drives the pointer router with scripted input and checks which objects receive down, up, click,
 * drag and drop, and in what order. A fake raycast turns spans of screen x into hits, so no camera
 * or physics is needed. Recorders write the events they get to a shared log, which the tests
 * compare with the full expected sequence. The later tests swap the recorder for a handler that
 * runs a given function, to see what happens when a handler throws or destroys its own object.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/pointer_router.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace engine::input {
namespace {

// Writes every pointer event it gets into a shared log, prefixed with its object's name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(&log) {}
  void OnPointerDown(PointerEventData&) override { Log("down"); }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData&) override { Log("click"); }
  void OnBeginDrag(PointerEventData&) override { Log("begin"); }
  // The position is cut to a whole number, so drag entries read like "note drag 120".
  void OnDrag(PointerEventData& d) override { Log("drag " + std::to_string(int(d.position.x))); }
  void OnEndDrag(PointerEventData&) override { Log("end"); }
  void OnDrop(PointerEventData&) override { Log("drop"); }

 private:
  // Uses the name of the object that owns the recorder, which shows who handled the event, not
  // which collider was hit.
  void Log(const std::string& what) { log_->push_back(Object().Name() + " " + what); }
  std::vector<std::string>* log_;
};

// Colliders as spans of screen x at a distance: a stand-in for cameras and physics.
struct FakeCollider {
  SceneObject* object;
  float xMin, xMax, distance;
};

class PointerRouterTest : public ::testing::Test {
 protected:
  PointerRouterTest() {
    engine_.Scenes().RegisterScene("Test", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
    // Hits are added in the order the colliders were created, not by distance, so choosing the
    // nearest is left to the router.
    events_.SetWorldRaycast([this](glm::vec2 p, std::vector<WorldHit>& hits) {
      for (const FakeCollider& c : colliders_) {
        if (p.x >= c.xMin && p.x <= c.xMax)
          hits.push_back({c.object, {p, c.distance}, {}, c.distance});
      }
    });
  }
  // Creates an object at the root of the scene together with its fake collider. With handles set
  // to false it gets no recorder, so the ray still hits it but nothing on it listens.
  SceneObject& Collider(const std::string& name, float xMin, float xMax, float distance,
                        bool handles = true) {
    SceneObject& o = scene_->CreateObject(name);
    if (handles) o.AddComponent<Recorder>(log_);
    colliders_.push_back({&o, xMin, xMax, distance});
    return o;
  }

  Engine engine_;
  Scene* scene_ = nullptr;
  // Taken from the engine, and the script below writes to this router's input, so the three must
  // stay in this order.
  PointerRouter& events_ = PointerRouter::Of(engine_);
  ScriptedInput script_{events_.GetInput()};
  std::vector<FakeCollider> colliders_;
  std::vector<std::string> log_;
};

TEST_F(PointerRouterTest, PressGoesToTheNearestColliderThatHandlesPointers) {
  Collider("wall", 0, 100, 1.0f, false);  // nearer, but nothing listens: does not block
  // Added before the nearer "key", so taking the first hit that has a handler would pick the wrong
  // object.
  Collider("far", 0, 100, 9.0f);
  Collider("key", 0, 100, 5.0f);
  script_.Tap({50, 10});
  // A tap needs two frames: the press is seen in the first, the release and click in the second.
  engine_.RunFrames(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"key down", "key up", "key click"}));
}

TEST_F(PointerRouterTest, ReleaseElsewhereGivesUpButNoClick) {
  Collider("key", 0, 100, 5.0f);
  Collider("other", 200, 300, 5.0f);
  script_.Press({50, 10});
  engine_.RunFrame();
  // Moves 200 pixels, past both the key's span and the drag threshold, so a drag starts and
  // "other" lies under the pointer at release.
  script_.MoveTo({250, 10});
  engine_.RunFrame();
  script_.Release();
  engine_.RunFrame();
  // The key also drags: it was pressed and moved past the threshold.
  EXPECT_EQ(log_, (std::vector<std::string>{"key down", "key begin", "key drag 250", "key up",
                                            "other drop", "key end"}));
}

TEST_F(PointerRouterTest, DragStartsPastTheThresholdAndEndsOnRelease) {
  // The span is wide enough to keep the pointer over the note throughout, so a missing click comes
  // from the drag and not from leaving the object.
  SceneObject& note = Collider("note", 0, 1000, 5.0f);
  script_.Press({100, 10});
  engine_.RunFrame();
  script_.MoveTo({105, 10});  // within the 10 px threshold
  engine_.RunFrame();
  EXPECT_FALSE(events_.Pointer(0)->dragging);
  // 20 pixels from the press at 100, which is past the threshold: begin and the first drag are
  // sent in the same frame.
  script_.MoveTo({120, 10});
  engine_.RunFrame();
  script_.MoveTo({130, 10});
  engine_.RunFrame();
  EXPECT_EQ(events_.Pointer(0)->pointerDrag.Get(), &note);
  // The release also moves the pointer, so a last drag at 140 comes before the up. The note lies
  // under the pointer as well, so it receives the drop of its own drag.
  script_.Release({140, 10});
  engine_.RunFrame();
  EXPECT_EQ(events_.Pointer(0), nullptr);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"note down", "note begin", "note drag 120", "note drag 130",
                                      "note drag 140", "note up", "note drop", "note end"}));
}

TEST_F(PointerRouterTest, CancelledTouchGetsUpAndEndDragButNoClickOrDrop) {
  Collider("note", 0, 1000, 5.0f);
  script_.TouchBegin(1, {100, 10});
  engine_.RunFrame();
  script_.TouchMove(1, {150, 10});
  engine_.RunFrame();
  // Losing focus cancels the touch. The drag must still be closed with up and end, so that a
  // handler is not left in the middle of one, but a cancelled gesture counts as neither click nor
  // drop.
  script_.LoseFocus();
  engine_.RunFrame();
  EXPECT_EQ(log_, (std::vector<std::string>{"note down", "note begin", "note drag 150", "note up",
                                            "note end"}));
}

TEST_F(PointerRouterTest, HandlerOnAParentServesItsChildrenAndDestroyedTargetsAreSkipped) {
  SceneObject& terminal = scene_->CreateObject("terminal");
  terminal.AddComponent<Recorder>(log_);
  SceneObject& key = scene_->CreateObject("key7", &terminal.GetTransform());
  // Added by hand because the Collider helper makes root objects, and this one has to be a child
  // without a handler of its own.
  colliders_.push_back({&key, 0, 100, 5.0f});
  script_.Press({50, 10});
  engine_.RunFrame();
  // Destroyed between press and release: nothing is sent to it.
  engine_.Scenes().Destroy(terminal);
  engine_.RunFrame();
  // The list holds a plain pointer to the key, which went away with its parent, so it is emptied
  // before the next ray.
  colliders_.clear();
  script_.Release();
  engine_.RunFrame();
  EXPECT_EQ(log_, std::vector<std::string>{"terminal down"});
}

TEST_F(PointerRouterTest, TwoFingersPressTwoObjectsIndependently) {
  Collider("left", 0, 100, 5.0f);
  Collider("right", 200, 300, 5.0f);
  script_.TouchBegin(1, {50, 0});
  script_.TouchBegin(2, {250, 0});
  engine_.RunFrame();
  // Released in the opposite order to the presses, which shows that each finger keeps its own
  // pressed object.
  script_.TouchEnd(2, {250, 0});
  engine_.RunFrame();
  script_.TouchEnd(1, {50, 0});
  engine_.RunFrame();
  EXPECT_EQ(log_, (std::vector<std::string>{"left down", "right down", "right up", "right click",
                                            "left up", "left click"}));
}

}  // namespace
}  // namespace engine::input

namespace engine::input {
namespace {

// A press handler that runs a function, noting when its memory goes.
class PressDo : public Component, public IPointerDownHandler {
 public:
  // The function may be null, for a handler that only logs. With noteFree the destructor writes to
  // the log, so use it only where the component is freed while the log still exists; the fixture
  // declares its log after the engine, so the log goes first.
  PressDo(std::vector<std::string>& log, std::string tag, std::function<void()> fn,
          bool noteFree = false)
      : log_(&log), tag_(std::move(tag)), fn_(std::move(fn)), noteFree_(noteFree) {}
  ~PressDo() override {
    if (noteFree_) log_->push_back(tag_ + " freed");
  }
  void OnPointerDown(PointerEventData&) override {
    log_->push_back(tag_ + " down");
    if (fn_) fn_();
  }

 private:
  std::vector<std::string>* log_;
  std::string tag_;
  std::function<void()> fn_;
  bool noteFree_;
};

// One failing handler must not cost the others on the same object their event; the log has to name
// both the interface and the exception's message.
TEST_F(PointerRouterTest, AThrowingHandlerIsLoggedAndTheOthersOnTheObjectStillRun) {
  log::Capture capture;
  SceneObject& key = Collider("key", 0, 100, 1.0f, false);
  key.AddComponent<PressDo>(log_, "first", [] { throw std::runtime_error("handler broke"); });
  key.AddComponent<PressDo>(log_, "second", nullptr);
  script_.Tap({50, 10});
  engine_.RunFrames(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"first down", "second down"}));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "IPointerDownHandler"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "handler broke"));
}

TEST_F(PointerRouterTest, AHandlerDestroyingItsObjectAtOnceStopsTheOthersWithoutAFree) {
  SceneObject& key = Collider("key", 0, 100, 1.0f, false);
  // The function destroys the object whose handler is running, and that function is itself a
  // member of the component. Freeing the component at once would pull it from under the call, so
  // the memory has to last until routing is over.
  key.AddComponent<PressDo>(
      log_, "first", [&] { engine_.Scenes().DestroyImmediate(key); }, true);
  key.AddComponent<PressDo>(log_, "second", nullptr, true);
  script_.Tap({50, 10});
  engine_.RunFrame();
  // The collider points at the destroyed object, so it must go before another frame casts a ray.
  colliders_.clear();
  engine_.RunFrame();
  // The second handler is skipped; both are freed only after routing.
  EXPECT_EQ(log_, (std::vector<std::string>{"first down", "first freed", "second freed"}));
}

}  // namespace
}  // namespace engine::input
