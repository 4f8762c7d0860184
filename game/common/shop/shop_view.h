#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/handlers.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_transform.h"
#include "game/common/shop/paging_scroll_view.h"
#include "game/common/shop/shop_model.h"

namespace game::common::shop {

// The three drag events of a pointer, passed on by a tile or a page.
struct DragEvents {
  engine::Event<engine::input::PointerEventData&> OnBeginDragEvent;
  engine::Event<engine::input::PointerEventData&> OnDragEvent;
  engine::Event<engine::input::PointerEventData&> OnEndDragEvent;

  // Raises this object's events whenever `source`'s are raised.
  void Forward(DragEvents& source);
};

// Raises the drags that begin on its object, so that a tile can pass them on to the pager:
// a tap still clicks the tile, a drag over it turns the pages.
class DragRelay final : public engine::Component,
                        public engine::input::IBeginDragHandler,
                        public engine::input::IDragHandler,
                        public engine::input::IEndDragHandler {
 public:
  DragEvents events;
  void OnBeginDrag(engine::input::PointerEventData& data) override {
    events.OnBeginDragEvent(data);
  }
  void OnDrag(engine::input::PointerEventData& data) override { events.OnDragEvent(data); }
  void OnEndDrag(engine::input::PointerEventData& data) override { events.OnEndDragEvent(data); }
};

// One tile: the icon, the lock mark, the price (locked coin items only) and the selection
// frame; its drags are raised by its relay.
struct ShopListElement {
  engine::ui::UiTransform* rect = nullptr;
  engine::ui::Image* icon = nullptr;
  engine::ui::Image* selection = nullptr;
  engine::ui::UiTransform* lockState = nullptr;
  engine::ui::UiTransform* priceHolder = nullptr;
  engine::ui::Text* cost = nullptr;
  engine::ui::Button* button = nullptr;
  DragRelay* relay = nullptr;
  ItemPtr item;

  void Draw(const ItemPtr& shown);
  void SetSelected(bool selected);
};

// A page of up to `maxElementsPerPage` tiles; pages and their tiles are made once and
// reused by later fills. Its tiles' drags are raised as its own.
struct ShopShowroomPage {
  engine::ui::UiTransform* rect = nullptr;
  DragEvents drags;
  std::vector<std::unique_ptr<ShopListElement>> elements;
  std::size_t used = 0;
  std::int32_t category = 0;

  ShopListElement* TryGet(const IShopItem& item) const;
};

// A row of toggles in one group, one per page, the selected page's on. Tapping a toggle
// asks for its page through `onPageClicked`.
class PageIndicator {
 public:
  explicit PageIndicator(engine::ui::UiTransform* row = nullptr);
  void AddPage();
  // Ignored for a page that is not there.
  void SelectPage(int page);
  void Clear();
  int PagesCount() const { return pagesCount_; }
  int SelectedPage() const { return selectedPage_; }
  engine::ui::Toggle* Indicator(int page) const;

  std::function<void(int)> onPageClicked;

 private:
  void Layout();

  engine::ui::UiTransform* row_;
  engine::ui::ToggleGroup* group_ = nullptr;
  std::vector<engine::ui::Toggle*> indicators_;
  int pagesCount_ = 0;
  int selectedPage_ = 0;
  // Set while the indicator changes its own toggles, whose notices are then not clicks.
  bool updating_ = false;
};

// The preview of the selected item.
class ItemPreviewDrawer {
 public:
  explicit ItemPreviewDrawer(engine::ui::UiTransform* root = nullptr) : root_(root) {}
  void DrawPreview(const ItemPtr& item);
  void Invalidate();
  const ItemPtr& CurrentItem() const { return currentItem_; }
  std::string CurrentLabel() const;

 private:
  engine::ui::UiTransform* root_;
  ItemPtr currentItem_;
  engine::ui::UiTransform* currentView_ = nullptr;
};

// Writes the shop's steps to the log.
class ShopViewListener {
 public:
  virtual ~ShopViewListener() = default;
  virtual void OnShopInitialized();
  virtual void OnElementSelected(const std::string& category, const std::string& inventoryId);
  virtual void OnCategorySelected(const std::string& id);
  virtual void OnPageChanged(int page, int category);
};

// The shop: pages of tiles in a paging scroll view, a page indicator, the preview and the
// two unlock buttons. The pages turn by dragging (over the tiles too), the indicator's
// toggles or the arrow buttons.
class ShopView final : public engine::Component, public IShopView {
 public:
  // Set by the builder.
  PagingScrollView* scrollPager = nullptr;
  engine::ui::UiTransform* indicatorRow = nullptr;
  engine::ui::UiTransform* previewRoot = nullptr;
  engine::ui::Text* status = nullptr;
  std::string defaultShopInventoryCategory;
  ShopViewListener* shopViewListener = nullptr;
  // Set by the composition.
  ShopController* shopController = nullptr;
  std::int32_t maxElementsPerPage = 4;

  // Takes the parts set above; once, before Show.
  void Setup();
  void Construct(ShopController& controller, const ShopConfiguration& configuration);
  void Show();
  void Hide();

  const std::string& ShopInventoryCategory() const override { return shopInventoryCategory_; }
  void FillContentList(const CategorizedItems& items, const ItemPtr& selected) override;
  void SelectItem(const IShopItem& item) override;
  void SelectElement(ShopListElement& element);
  void OnInventoryCategorySelected(const std::string& id);
  void OnUnlockClicked();
  void OnUnlockRandomWithReward();
  // Turns to page `page` (held to the pages there are), gliding or at once.
  void ShowPage(int page, bool animate = true);

  int PageCount() const { return static_cast<int>(activePages_); }
  int CurrentPage() const { return scrollPager ? scrollPager->CurrentPage() : 0; }
  const PageIndicator& Indicator() const { return pageIndicator_; }
  const ItemPreviewDrawer& Preview() const { return itemPreviewDrawer_; }
  const ShopShowroomPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
  ShopListElement* Selected() const { return selectedShopListElement_; }

 private:
  void RecyclePages();
  ShopShowroomPage& TakePage();
  void OnPageChanged(int page);

  std::string shopInventoryCategory_;
  PageIndicator pageIndicator_;
  ItemPreviewDrawer itemPreviewDrawer_;
  std::vector<std::unique_ptr<ShopShowroomPage>> pages_;
  std::size_t activePages_ = 0;
  ShopListElement* selectedShopListElement_ = nullptr;
  engine::EventToken pageToken_;
  bool subscribed_ = false;
};

struct ShopButtons {
  engine::ui::Button* previous = nullptr;
  engine::ui::Button* next = nullptr;
  engine::ui::Button* unlock = nullptr;
  engine::ui::Button* unlockRandom = nullptr;
};

// Builds the shop view (hidden) under `parent`, with its buttons wired to it.
ShopView& BuildShopView(engine::ui::UiTransform& parent, const std::string& defaultCategory,
                        ShopButtons* buttons = nullptr);

}  // namespace game::common::shop
