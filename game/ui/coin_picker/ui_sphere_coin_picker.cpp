/*
 * Turns one launch into a timeline of tweens. Both PickCoins overloads settle a fixed goal and
 * pass it to Run, which takes coins from the pool and gives each its own flight inside one master
 * sequence. The settings are read only while the timeline is built and the goal is not refreshed,
 * so later changes to either do not reach a burst under way.
 */
#include "game/ui/coin_picker/ui_sphere_coin_picker.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"

namespace game::ui {

void UISphereCoinPicker::PickCoins(UICoinPickSettings& settings) {
  // Without a target the coins gather at the centre of their container.
  const engine::ui::UiTransform* target = targetRect ? targetRect.Get() : coinsContainer.Get();
  // With neither a target nor a container the coins go to the picker's own position.
  Run(settings, target ? RectCentre(*target) : GetTransform().Position());
}

void UISphereCoinPicker::PickCoins(UICoinPickSettings& settings, engine::ui::UiTransform& target) {
  Run(settings, RectCentre(target));
}

void UISphereCoinPicker::Run(UICoinPickSettings& settings, glm::vec3 goal) {
  namespace tw = engine::tween;
  // A negative count becomes zero, or the cast in reserve would ask for a huge size. An empty
  // burst still raises its start and end events.
  const int count = settings.Count() > 0 ? settings.Count() : 0;
  std::vector<glm::vec3> starts;
  starts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) starts.push_back(settings.GetPosition());

  tw::Sequence master = tw::MakeSequence();
  // The callbacks hold this as a raw pointer, so the timeline is tied to the picker's life.
  master.KillWith(Life());
  master.AppendCallback([this] { onCoinPickStart(); });
  auto& random = GetEngine().GetRandom();
  // Offsets are in canvas units, so the burst keeps its shape on every screen.
  const engine::ui::UiTransform* container = coinsContainer.Get();
  const engine::ui::Canvas* canvas =
      container ? container->Object().AttachedInParent<engine::ui::Canvas>(true) : nullptr;
  const float unit = canvas ? canvas->ScaleFactor() : 1.0f;
  for (int i = 0; i < count; ++i) {
    engine::ui::UiTransform* coin = GetElement();
    // A coin the pool cannot supply is left out, while the others keep the delay of their own
    // index.
    if (coin == nullptr) continue;
    coin->Object().SetActive(false);
    engine::Transform& transform = coin->GetTransform();
    const glm::vec3 start = starts[static_cast<std::size_t>(i)];
    transform.SetPosition(start + glm::vec3(spawnOffset * unit, 0.0f));
    coin->SetSizeDelta(startSize);
    const glm::vec2 spread = random.InsideUnitCircle();
    const glm::vec3 scatter =
        start + glm::vec3(spread.x, std::abs(spread.y), 0.0f) * deviationValue * unit;

    engine::Transform* t = &transform;
    tw::Sequence flight = tw::MakeSequence();
    flight.KillWith(coin->Life());
    // With a delay of 0.1, appearTime 0.5 and timeToSlide 1, coin 3 shows at 0.3, starts its slide
    // at 0.8 and arrives at 1.8.
    flight.AppendInterval(settings.Delay() * static_cast<float>(i));
    flight.AppendCallback([coin] { coin->Object().SetActive(true); });
    flight.Append(tw::To<glm::vec3>([t] { return t->Position(); },
                                    [t](const glm::vec3& p) { t->SetPosition(p); }, scatter,
                                    appearTime)
                      .SetEase(deviationCurve));
    // The final flight in one tween: the size first (which re-places the rectangle), then
    // x and y on their own curves from where the scatter left the coin.
    struct Slide {
      bool started = false;
      glm::vec3 from{0.0f};
    };
    // Shared so that copies of the setter see one start position, taken on its first call, when
    // the scatter is over.
    auto slide = std::make_shared<Slide>();
    const glm::vec2 sizeFrom = startSize, sizeTo = endSize;
    const tw::Easing xEase = xCurve, yEase = yCurve;
    flight.Append(
        tw::To<float>([] { return 0.0f; },
                      [t, coin, slide, goal, sizeFrom, sizeTo, xEase, yEase](const float& f) {
                        if (!slide->started) {
                          slide->started = true;
                          slide->from = t->Position();
                        }
                        coin->SetSizeDelta(sizeFrom + (sizeTo - sizeFrom) * f);
                        const glm::vec3 from = slide->from;
                        // f is linear, so each curve acts once on the raw progress: from x 100 to
                        // a goal of 300, a curve value of 0.25 gives 150. z stays as it was.
                        t->SetPosition({from.x + (goal.x - from.x) * xEase.Evaluate(f),
                                        from.y + (goal.y - from.y) * yEase.Evaluate(f), from.z});
                      },
                      1.0f, timeToSlide)
            .SetEase(tw::Ease::Linear));
    flight.AppendCallback([this, coin] {
      onCoinPick();
      ReturnElement(*coin);
    });
    // Inserted at zero so the flights overlap; appended, each would wait for the one before it to
    // land.
    master.Insert(0.0f, flight);
  }
  master.AppendCallback([this] { onCoinPickEnd(); });
  burst_ = master;
}

}  // namespace game::ui
