#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"

// The interface's night-neon look: colours shared with the city, and pictures drawn in code
// (rounded panels with a lit border, soft glows, coins).
namespace game::ui::look {

inline constexpr engine::ui::Color kNight{0.04f, 0.05f, 0.11f, 1.0f};
inline constexpr engine::ui::Color kPanel{0.07f, 0.08f, 0.16f, 0.94f};
inline constexpr engine::ui::Color kPanelLight{0.12f, 0.13f, 0.24f, 0.96f};
inline constexpr engine::ui::Color kTaxiYellow{1.0f, 0.74f, 0.08f, 1.0f};
inline constexpr engine::ui::Color kYellowGlow{1.0f, 0.80f, 0.25f, 0.55f};
inline constexpr engine::ui::Color kInk{0.06f, 0.05f, 0.10f, 1.0f};
inline constexpr engine::ui::Color kText{0.93f, 0.94f, 1.0f, 1.0f};
inline constexpr engine::ui::Color kMuted{0.62f, 0.66f, 0.85f, 1.0f};
inline constexpr engine::ui::Color kNeonPink{1.0f, 0.32f, 0.55f, 1.0f};
inline constexpr engine::ui::Color kNeonMint{0.35f, 1.0f, 0.72f, 1.0f};
inline constexpr engine::ui::Color kNeonCyan{0.30f, 0.85f, 1.0f, 1.0f};
inline constexpr engine::ui::Color kDim{0.0f, 0.0f, 0.04f, 0.62f};

// Text sizes in canvas units (the canvas is 1080 × 1920 on the reference phone).
inline constexpr float kHudTextSize = 64.0f;
inline constexpr float kTitleSize = 96.0f;
inline constexpr float kRowSize = 52.0f;
inline constexpr float kButtonTextSize = 72.0f;

// A white rounded rectangle of `size` canvas units (drawn at `pixelsPerUnit`), with a
// border of `borderWidth` in `border`'s colour over a `fill` inside; tint it with the
// image colour. Corners stay round as long as the image keeps the size it was made for.
// Made once per distinct set of values.
engine::ui::Sprite RoundedPanel(glm::vec2 size, float radius, engine::ui::Color fill,
                                engine::ui::Color border, float borderWidth,
                                float pixelsPerUnit = 0.5f);
// A soft glow around a rounded rectangle: `size` includes the glow of width `spread`.
engine::ui::Sprite SoftGlow(glm::vec2 size, float radius, float spread, engine::ui::Color color,
                            float pixelsPerUnit = 0.25f);
// A gold coin with a rim and a lit edge, `pixels` across.
engine::ui::Sprite Coin(int pixels = 96);

}  // namespace game::ui::look
