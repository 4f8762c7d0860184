/*
 * Builds tweens that animate one property of an interface component, such as its colour, fill,
 * position or size. Each factory hands To a getter, a setter, the end value and the duration, then
 * passes the result through Bind. The lambdas hold a raw pointer to the component, so the tween
 * must not outlive it; the link made in Bind ends it in time.
 */
#include "engine/tween/ui_tweens.h"

namespace engine::tween {

namespace {
template <class C>
Tween Bind(Tween tween, C& component) {
  // The target lets the tween be found by the component's address; the life link is separate and
  // guards the raw pointer in the lambdas.
  tween.SetTarget(&component).KillWith(component.Life());
  return tween;
}
}  // namespace

Tween Fade(ui::UiGroup& group, float alpha, float duration) {
  ui::UiGroup* p = &group;
  return Bind(To<float>([p] { return p->Alpha(); }, [p](const float& a) { p->SetAlpha(a); }, alpha,
                        duration),
              group);
}

// Writes alpha alone, so the other channels can change meanwhile without being overwritten.
Tween Fade(ui::Graphic& graphic, float alpha, float duration) {
  ui::Graphic* p = &graphic;
  return Bind(To<float>([p] { return p->GetColor().a; }, [p](const float& a) { p->SetAlpha(a); },
                        alpha, duration),
              graphic);
}

// Writes all four channels, so a Fade running on the same graphic competes with it for alpha.
Tween Color(ui::Graphic& graphic, glm::vec4 color, float duration) {
  ui::Graphic* p = &graphic;
  return Bind(To<glm::vec4>([p] { return p->GetColor(); },
                            [p](const glm::vec4& c) { p->SetColor(c); }, color, duration),
              graphic);
}

Tween FillAmount(ui::Image& image, float amount, float duration) {
  ui::Image* p = &image;
  return Bind(To<float>([p] { return p->FillAmount(); },
                        [p](const float& v) { p->SetFillAmount(v); }, amount, duration),
              image);
}

Tween AnchorPos(ui::UiTransform& rect, glm::vec2 to, float duration) {
  ui::UiTransform* p = &rect;
  return Bind(To<glm::vec2>([p] { return p->AnchoredPosition(); },
                            [p](const glm::vec2& v) { p->SetAnchoredPosition(v); }, to, duration),
              rect);
}

Tween AnchorPosX(ui::UiTransform& rect, float to, float duration) {
  ui::UiTransform* p = &rect;
  return Bind(To<float>([p] { return p->AnchoredPosition().x; },
                        [p](const float& x) {
                          // y is read afresh at every step, so an AnchorPosY tween can move the
                          // same element at the same time.
                          p->SetAnchoredPosition({x, p->AnchoredPosition().y});
                        },
                        to, duration),
              rect);
}

Tween AnchorPosY(ui::UiTransform& rect, float to, float duration) {
  ui::UiTransform* p = &rect;
  return Bind(To<float>([p] { return p->AnchoredPosition().y; },
                        [p](const float& y) {
                          p->SetAnchoredPosition({p->AnchoredPosition().x, y});
                        },
                        to, duration),
              rect);
}

Tween SizeDelta(ui::UiTransform& rect, glm::vec2 to, float duration) {
  ui::UiTransform* p = &rect;
  return Bind(To<glm::vec2>([p] { return p->SizeDelta(); },
                            [p](const glm::vec2& v) { p->SetSizeDelta(v); }, to, duration),
              rect);
}

}  // namespace engine::tween
