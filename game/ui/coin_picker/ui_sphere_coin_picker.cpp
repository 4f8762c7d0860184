#include "game/ui/coin_picker/ui_sphere_coin_picker.h"

#include <cmath>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"

namespace game::ui {

void UISphereCoinPicker::PickCoins(UICoinPickSettings& settings) {
  // Without a target the coins gather at the centre of their container.
  const engine::ui::UiTransform* target = targetRect ? targetRect.Get() : coinsContainer.Get();
  Run(settings, target ? RectCentre(*target) : GetTransform().Position());
}

void UISphereCoinPicker::PickCoins(UICoinPickSettings& settings, engine::ui::UiTransform& target) {
  Run(settings, RectCentre(target));
}

void UISphereCoinPicker::Run(UICoinPickSettings& settings, glm::vec3 goal) {
  namespace tw = engine::tween;
  const int count = settings.Count() > 0 ? settings.Count() : 0;
  std::vector<glm::vec3> starts;
  starts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) starts.push_back(settings.GetPosition());

  tw::Sequence master = tw::MakeSequence();
  master.KillWith(Life());
  master.AppendCallback([this] { onCoinPickStart(); });
  auto& random = GetEngine().GetRandom();
  for (int i = 0; i < count; ++i) {
    engine::ui::UiTransform* coin = GetElement();
    if (coin == nullptr) continue;
    coin->Object().SetActive(false);
    engine::Transform& transform = coin->GetTransform();
    const glm::vec3 start = starts[static_cast<std::size_t>(i)];
    transform.SetPosition(start + glm::vec3(spawnOffset, 0.0f));
    coin->SetSizeDelta(startSize);
    const glm::vec2 spread = random.InsideUnitCircle();
    const glm::vec3 scatter =
        start + glm::vec3(spread.x, std::abs(spread.y), 0.0f) * deviationValue;

    engine::Transform* t = &transform;
    tw::Sequence flight = tw::MakeSequence();
    flight.KillWith(coin->Life());
    flight.AppendInterval(settings.Delay() * static_cast<float>(i));
    flight.AppendCallback([coin] { coin->Object().SetActive(true); });
    flight.Append(tw::To<glm::vec3>([t] { return t->Position(); },
                                    [t](const glm::vec3& p) { t->SetPosition(p); }, scatter,
                                    appearTime)
                      .SetEase(deviationCurve));
    flight.Append(tw::To<float>([t] { return t->Position().x; },
                                [t](const float& x) {
                                  glm::vec3 p = t->Position();
                                  p.x = x;
                                  t->SetPosition(p);
                                },
                                goal.x, timeToSlide)
                      .SetEase(xCurve));
    flight.Join(tw::To<float>([t] { return t->Position().y; },
                              [t](const float& y) {
                                glm::vec3 p = t->Position();
                                p.y = y;
                                t->SetPosition(p);
                              },
                              goal.y, timeToSlide)
                    .SetEase(yCurve));
    flight.Join(tw::SizeDelta(*coin, endSize, timeToSlide));
    flight.AppendCallback([this, coin] {
      onCoinPick();
      ReturnElement(*coin);
    });
    master.Insert(0.0f, flight);
  }
  master.AppendCallback([this] { onCoinPickEnd(); });
  burst_ = master;
}

}  // namespace game::ui
