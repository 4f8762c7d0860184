#pragma once

#include <optional>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

// A sprite (or, without one, a plain rectangle of its colour) stretched over its rectangle.
// A filled image shows only a fraction of itself, cut horizontally or vertically.
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };
  // Horizontal fills grow from Left or Right, vertical ones from Bottom or Top.
  enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  Image() = default;

  const std::optional<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::optional<Sprite> sprite) { sprite_ = std::move(sprite); }

  Type GetType() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
  // 0..1 (clamped); used when the type is Filled.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // Keeps the sprite's aspect ratio, centred in the rectangle.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }

  void Populate(DrawList& out, const DrawContext& context) const override;

 private:
  std::optional<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

}  // namespace engine::ui
