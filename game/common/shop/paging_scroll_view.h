#pragma once

#include <deque>

#include "engine/core/event.h"
#include "engine/ui/scroll_view.h"

namespace game::common::shop {

// A horizontal scroll view that pages. Its pages are children of the content, side by side,
// each as wide as the viewport. While dragged, the content follows the finger (resisting
// past the first and the last page); once let go it glides to the nearest page, or, after a
// quick flick, to the next page in the flick's direction. Runs on the unscaled clock.
class PagingScrollView final : public engine::ui::ScrollView {
 public:
  // The least release speed, in viewport units a second, that turns a page whatever the
  // distance dragged.
  static constexpr float kFlickSpeed = 600.0f;
  // Time constant of the glide to a page.
  static constexpr float kGlideSeconds = 0.07f;

  PagingScrollView();

  // Raised with the new page whenever the page to rest on changes.
  engine::Event<int> onPageChanged;

  // Sizes the content for `count` pages; the current page is held to them.
  void SetPageCount(int count);
  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return currentPage_; }
  float PageWidth() const;
  // The content's place in pages: 0 shows the first page, 1.5 half of the second and third.
  float Position() const;
  // Glides (or jumps) to `page`, held to the pages there are.
  void GoToPage(int page, bool animate = true);
  bool Gliding() const { return gliding_; }

  void OnBeginDrag(engine::input::PointerEventData& data) override;
  void OnDrag(engine::input::PointerEventData& data) override;
  void OnEndDrag(engine::input::PointerEventData& data) override;

 protected:
  void AfterUpdate() override;

 private:
  struct Sample {
    double time;
    float x;
  };
  float ReleaseSpeed() const;
  void Record(float x);
  void SetCurrent(int page);

  int pageCount_ = 0;
  int currentPage_ = 0;
  int dragStartPage_ = 0;
  bool gliding_ = false;
  std::deque<Sample> samples_;
};

}  // namespace game::common::shop
