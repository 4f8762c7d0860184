/*
 * Turns a scroll view into pages by choosing a page to rest on and moving the content to it. A
 * drag goes through the base class while timed finger positions are collected; the release turns
 * position and speed into a target for GoToPage. That sets the current page at once, and
 * AfterUpdate then glides the content there over the following frames. Content x is negative as
 * pages advance, and page width is the viewport's width, read afresh at each use.
 */
#include "game/common/shop/paging_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/ui/ui_transform.h"

namespace game::common::shop {

namespace {
// Release speed is measured over the last moments of the drag.
constexpr double kSpeedWindowSeconds = 0.1;
}  // namespace

PagingScrollView::PagingScrollView() {
  SetHorizontal(true);
  SetVertical(false);
  SetMovement(MovementType::Elastic);
  // The glide in AfterUpdate takes the place of the base class's inertia.
  SetInertia(false);
}

float PagingScrollView::PageWidth() const {
  const engine::ui::UiTransform* view = Viewport();
  return view ? view->Size().x : 0.0f;
}

float PagingScrollView::Position() const {
  const engine::ui::UiTransform* content = Content();
  const float width = PageWidth();
  if (content == nullptr || width <= 0.0f) return 0.0f;
  // With a width of 1000, x = -1500 gives 1.5.
  return -content->AnchoredPosition().x / width;
}

void PagingScrollView::SetPageCount(int count) {
  pageCount_ = std::max(count, 0);
  if (engine::ui::UiTransform* content = Content()) {
    content->SetSizeDelta({PageWidth() * static_cast<float>(pageCount_), content->SizeDelta().y});
  }
  // A count of 0 asks for page -1, which GoToPage holds to 0.
  if (currentPage_ >= pageCount_) GoToPage(pageCount_ - 1, false);
}

void PagingScrollView::SetCurrent(int page) {
  if (page == currentPage_) return;
  currentPage_ = page;
  // Raised after the field is set, so handlers read the new page; during a glide the content has
  // yet to arrive.
  onPageChanged(page);
}

void PagingScrollView::GoToPage(int page, bool animate) {
  // The inner max keeps the upper bound from falling below 0 when there are no pages, as
  // std::clamp needs.
  const int target = std::clamp(page, 0, std::max(pageCount_ - 1, 0));
  SetCurrent(target);
  gliding_ = animate;
  if (!animate) {
    if (engine::ui::UiTransform* content = Content()) {
      content->SetAnchoredPosition(
          {-PageWidth() * static_cast<float>(target), content->AnchoredPosition().y});
    }
  }
}

void PagingScrollView::Record(float x) {
  const double now = GetEngine().GetClock().UnscaledTimeAsDouble();
  samples_.push_back({now, x});
  // Two samples always stay, however old, so a lift after a long rest is still measured against
  // the last move.
  while (samples_.size() > 2 && samples_.front().time < now - kSpeedWindowSeconds) {
    samples_.pop_front();
  }
}

float PagingScrollView::ReleaseSpeed() const {
  if (samples_.size() < 2) return 0.0f;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double span = last.time - first.time;
  if (span <= 0.0) return 0.0f;
  return static_cast<float>((last.x - first.x) / span);
}

void PagingScrollView::OnBeginDrag(engine::input::PointerEventData& data) {
  // A finger on gliding pages holds them where they are.
  gliding_ = false;
  // During a glide this is already the page being glided to, so a new flick counts from there.
  dragStartPage_ = currentPage_;
  samples_.clear();
  ScrollView::OnBeginDrag(data);
  if (const engine::ui::UiTransform* view = Viewport()) Record(view->WorldToLocal(data.position).x);
}

void PagingScrollView::OnDrag(engine::input::PointerEventData& data) {
  ScrollView::OnDrag(data);
  if (const engine::ui::UiTransform* view = Viewport()) Record(view->WorldToLocal(data.position).x);
}

void PagingScrollView::OnEndDrag(engine::input::PointerEventData& data) {
  if (!Dragging()) return;
  ScrollView::OnEndDrag(data);
  // The lift itself is a sample: a finger that rested before lifting has no speed left.
  if (const engine::ui::UiTransform* view = Viewport()) Record(view->WorldToLocal(data.position).x);
  const float position = Position();
  const float speed = ReleaseSpeed();
  int target = static_cast<int>(std::lround(position));
  // A flick to the left shows the next page, to the right the previous one.
  if (speed <= -kFlickSpeed) {
    // From page 0 at position 0.3 this gives 1. The 0.01 slack keeps 1.005 at page 1 instead of
    // rounding up to 2.
    target = std::max(static_cast<int>(std::ceil(position - 0.01f)), dragStartPage_ + 1);
  } else if (speed >= kFlickSpeed) {
    target = std::min(static_cast<int>(std::floor(position + 0.01f)), dragStartPage_ - 1);
  }
  samples_.clear();
  // The target may lie outside the pages, such as -1 after a right flick on page 0; GoToPage
  // clamps it.
  GoToPage(target, true);
}

void PagingScrollView::AfterUpdate() {
  engine::ui::UiTransform* content = Content();
  if (!gliding_ || content == nullptr || Dragging()) {
    ScrollView::AfterUpdate();
    return;
  }
  const float dt = GetEngine().GetClock().UnscaledDeltaTime();
  const glm::vec2 at = content->AnchoredPosition();
  const float goal = -PageWidth() * static_cast<float>(currentPage_);
  // Exponential easing covers the same share of the distance per unit of time at any frame rate:
  // about 21% in a 1/60 s frame.
  float x = at.x + (goal - at.x) * (1.0f - std::exp(-dt / kGlideSeconds));
  // The easing only approaches the goal, so the last half unit is snapped to end the glide.
  if (std::abs(goal - x) < 0.5f) {
    x = goal;
    gliding_ = false;
  }
  content->SetAnchoredPosition({x, at.y});
}

}  // namespace game::common::shop
