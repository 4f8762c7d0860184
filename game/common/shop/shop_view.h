#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/common/shop/shop_model.h"

namespace game::common::shop {

// One tile: the icon, the lock mark, the price (locked coin items only) and the selection
// frame.
struct ShopListElement {
  engine::ui::UiTransform* rect = nullptr;
  engine::ui::Image* icon = nullptr;
  engine::ui::Image* selection = nullptr;
  engine::ui::UiTransform* lockState = nullptr;
  engine::ui::UiTransform* priceHolder = nullptr;
  engine::ui::Text* cost = nullptr;
  engine::ui::Button* button = nullptr;
  ItemPtr item;

  void Draw(const ItemPtr& shown);
  void SetSelected(bool selected);
};

// A page of up to `maxElementsPerPage` tiles; pages and their tiles are made once and
// reused by later fills.
struct ShopShowroomPage {
  engine::ui::UiTransform* rect = nullptr;
  std::vector<std::unique_ptr<ShopListElement>> elements;
  std::size_t used = 0;
  std::int32_t category = 0;

  ShopListElement* TryGet(const IShopItem& item) const;
};

// One dot per page; the selected page's is lit.
class PageIndicator {
 public:
  explicit PageIndicator(engine::ui::UiTransform* row = nullptr) : row_(row) {}
  void AddPage();
  // Ignored for a page that is not there.
  void SelectPage(int page);
  void Clear();
  int PagesCount() const { return pagesCount_; }
  int SelectedPage() const { return selectedPage_; }

 private:
  engine::ui::UiTransform* row_;
  std::vector<engine::ui::Image*> indicators_;
  int pagesCount_ = 0;
  int selectedPage_ = 0;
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

// The shop: pages of tiles side by side, a page indicator, the preview and the two unlock
// buttons. Paging goes by the arrow buttons or a horizontal swipe over the pages.
class ShopView final : public engine::Component, public IShopView {
 public:
  // Set by the builder.
  engine::ui::UiTransform* pager = nullptr;  // the pages' row, moved to show a page
  float pageWidth = 900.0f;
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
  // Shows page `page`, held to the pages there are.
  void ShowPage(int page);

  int PageCount() const { return static_cast<int>(activePages_); }
  int CurrentPage() const { return currentPage_; }
  const PageIndicator& Indicator() const { return pageIndicator_; }
  const ItemPreviewDrawer& Preview() const { return itemPreviewDrawer_; }
  const ShopShowroomPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
  ShopListElement* Selected() const { return selectedShopListElement_; }

 protected:
  void Update() override;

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
  int currentPage_ = 0;
  bool swiping_ = false;
  float swipeStart_ = 0.0f;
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
