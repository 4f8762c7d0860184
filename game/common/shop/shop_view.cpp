/*
 * Draws the shop as pages of tiles in a paging scroll view, with a page indicator, an item preview
 * and buttons, and reports choices back to the controller. A refill from the controller recycles
 * the pages and tiles and takes them up again, making more only when the pool is too small. A tap
 * on a tile, or an unlock that succeeded, leads to SelectElement, which moves the frame, redraws
 * the preview and tells the controller. Page turns go through the pager, and the indicator follows
 * its answer. Setup and Construct must come before Show.
 */
#include "game/common/shop/shop_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_mask.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/ui/look/neon_look.h"

namespace game::common::shop {

namespace look = game::ui::look;
using engine::ui::UiTransform;

namespace {

constexpr glm::vec2 kTile{190, 240};
constexpr engine::ui::Color kDot{0.3f, 0.32f, 0.5f, 1.0f};
constexpr float kDotSize = 36.0f;
constexpr float kDotStep = 64.0f;

std::unique_ptr<ShopListElement> MakeElement(UiTransform& page, std::size_t slot) {
  auto e = std::make_unique<ShopListElement>();
  const float x = (static_cast<float>(slot) - 1.5f) * (kTile.x + 20.0f);
  e->rect = &ui_kit::Element(page, "Shop Item", {0.5f, 0.5f}, kTile, {x, 0});
  ui_kit::Panel(*e->rect, kTile, look::kPanelLight, look::kMuted);
  e->button = &e->rect->Object().AddComponent<engine::ui::Button>();
  e->relay = &e->rect->Object().AddComponent<DragRelay>();
  auto& frame = ui_kit::Fill(*e->rect, "Selection");
  frame.SetSizeDelta({16, 16});
  e->selection = &frame.Object().AddComponent<engine::ui::Image>();
  e->selection->SetSprite(look::RoundedPanel(
      kTile + glm::vec2(16), 50.0f, engine::ui::Color{0, 0, 0, 0}, look::kTaxiYellow, 8.0f));
  // The frame and the icon lie over the tile, so both are taken out of pointer hits and leave them
  // to the tile itself.
  e->selection->SetRaycastTarget(false);
  auto& iconRect = ui_kit::Element(*e->rect, "Icon", {0.5f, 0.5f}, {120, 120}, {0, 20});
  e->icon = &iconRect.Object().AddComponent<engine::ui::Image>();
  e->icon->SetSprite(look::RoundedPanel({120, 120}, 60.0f, engine::ui::Color{1, 1, 1, 1},
                                        engine::ui::Color{1, 1, 1, 1}, 0.0f));
  e->icon->SetRaycastTarget(false);
  e->lockState = &ui_kit::Element(*e->rect, "Lock", {0.5f, 1.0f}, {kTile.x, 50}, {0, -30});
  ui_kit::Label(*e->lockState, "LOCKED", 32.0f, look::kNeonPink);
  e->priceHolder = &ui_kit::Element(*e->rect, "Price", {0.5f, 0.0f}, {kTile.x, 50}, {0, 32});
  e->cost = &ui_kit::Label(*e->priceHolder, "", 36.0f, look::kTaxiYellow);
  return e;
}

}  // namespace

// Sets the colour, lock and price anew, since a recycled tile still carries those of its last
// item. `shown` must not be null. The frame starts off, and FillContentList turns it on again for
// the selected tile.
void ShopListElement::Draw(const ItemPtr& shown) {
  item = shown;
  rect->Object().SetActive(true);
  icon->SetColor(item->Icon().color);
  lockState->Object().SetActive(item->IsLocked());
  priceHolder->Object().SetActive(item->IsLocked() &&
                                  item->CategoryId() ==
                                      static_cast<std::int32_t>(ShopCategory::UnlockForCoins));
  cost->SetText(fmt::format("{} COINS", item->Cost()));
  SetSelected(false);
}

void ShopListElement::SetSelected(bool selected) {
  selection->Object().SetActive(selected);
}

// Looks only at the first `used` tiles, as the rest are spares from a fuller page, and compares
// ids because a reload makes new goods.
ShopListElement* ShopShowroomPage::TryGet(const IShopItem& item) const {
  for (std::size_t i = 0; i < used; ++i) {
    if (elements[i]->item && elements[i]->item->InventoryId() == item.InventoryId()) {
      return elements[i].get();
    }
  }
  return nullptr;
}

// The handlers stay on `source` and hold this object's address, so it must outlive them and must
// not move. Pages are held by unique_ptr, which keeps their address when the vector of pages
// grows.
void DragEvents::Forward(DragEvents& source) {
  source.OnBeginDragEvent.Add([this](engine::input::PointerEventData& d) { OnBeginDragEvent(d); });
  source.OnDragEvent.Add([this](engine::input::PointerEventData& d) { OnDragEvent(d); });
  source.OnEndDragEvent.Add([this](engine::input::PointerEventData& d) { OnEndDragEvent(d); });
}

PageIndicator::PageIndicator(UiTransform* row) : row_(row) {}

engine::ui::Toggle* PageIndicator::Indicator(int page) const {
  if (page < 0 || page >= static_cast<int>(indicators_.size())) return nullptr;
  return indicators_[static_cast<std::size_t>(page)];
}

void PageIndicator::AddPage() {
  if (row_ == nullptr) {
    ++pagesCount_;
    return;
  }
  if (group_ == nullptr) group_ = &row_->Object().AddComponent<engine::ui::ToggleGroup>();
  const auto at = static_cast<std::size_t>(pagesCount_);
  if (at >= indicators_.size()) {
    auto& rect = ui_kit::Element(*row_, "Page", {0.5f, 0.5f}, {kDotStep, kDotStep});
    auto& hit = rect.Object().AddComponent<engine::ui::Image>();
    hit.SetColor({0, 0, 0, 0});  // the whole step takes the tap
    auto& dotRect = ui_kit::Element(rect, "Dot", {0.5f, 0.5f}, {kDotSize, kDotSize});
    auto& dot = dotRect.Object().AddComponent<engine::ui::Image>();
    dot.SetSprite(look::RoundedPanel({kDotSize, kDotSize}, kDotSize * 0.5f, kDot, kDot, 0.0f));
    dot.SetRaycastTarget(false);
    auto& onRect = ui_kit::Element(rect, "On", {0.5f, 0.5f}, {kDotSize, kDotSize});
    auto& on = onRect.Object().AddComponent<engine::ui::Image>();
    on.SetSprite(look::RoundedPanel({kDotSize, kDotSize}, kDotSize * 0.5f, look::kTaxiYellow,
                                    look::kTaxiYellow, 0.0f));
    on.SetRaycastTarget(false);
    auto& toggle = rect.Object().AddComponent<engine::ui::Toggle>();
    toggle.SetCheckGraphic(&on);
    const int page = static_cast<int>(at);
    // The handler holds `this`, so the indicator must stay where it is once a toggle exists. Only
    // a toggle that a tap turns on asks for a page: one going off reports false, and changes made
    // by the indicator itself are masked by `updating_`.
    toggle.onValueChanged.Add([this, page](bool isOn) {
      if (!updating_ && isOn && onPageClicked) onPageClicked(page);
    });
    indicators_.push_back(&toggle);
  }
  engine::ui::Toggle& toggle = *indicators_[at];
  updating_ = true;
  // The toggle is put off before it joins the group, so a pooled one brings no old selection with
  // it.
  toggle.SetIsOn(false);
  toggle.Object().SetActive(true);
  toggle.SetGroup(group_);
  updating_ = false;
  ++pagesCount_;
  Layout();
}

// Centres the row at its current length: 3 pages sit at -64, 0 and 64, but 2 pages at -32 and 32.
// Each added page therefore moves the earlier ones.
void PageIndicator::Layout() {
  for (int i = 0; i < pagesCount_; ++i) {
    indicators_[static_cast<std::size_t>(i)]->Attached<UiTransform>()->SetAnchoredPosition(
        {(static_cast<float>(i) - (static_cast<float>(pagesCount_) - 1) * 0.5f) * kDotStep, 0});
  }
}

void PageIndicator::SelectPage(int page) {
  if (page < 0 || page >= pagesCount_) return;
  selectedPage_ = page;
  if (engine::ui::Toggle* toggle = Indicator(page)) {
    // Masked, or showing a page would ask for that same page again through onPageClicked.
    updating_ = true;
    toggle->SetIsOn(true);
    updating_ = false;
  }
}

void PageIndicator::Clear() {
  updating_ = true;
  if (group_ != nullptr) group_->SetAllTogglesOff(false);
  for (auto* toggle : indicators_) {
    toggle->SetGroup(nullptr);
    toggle->Object().SetActive(false);
  }
  updating_ = false;
  pagesCount_ = 0;
  selectedPage_ = 0;
}

// Goods are compared by pointer, so a reload redraws the preview even for the same id. Null
// removes it.
void ItemPreviewDrawer::DrawPreview(const ItemPtr& item) {
  if (item != currentItem_) {
    Invalidate();
    if (item && root_ != nullptr) {
      UiTransform& view = ui_kit::Element(*root_, "Preview", {0.5f, 0.5f}, {360, 360});
      auto& image = view.Object().AddComponent<engine::ui::Image>();
      image.SetSprite(look::RoundedPanel({360, 360}, 90.0f, engine::ui::Color{1, 1, 1, 1},
                                         engine::ui::Color{1, 1, 1, 0.6f}, 10.0f));
      image.SetColor(item->PreviewTemplate().color);
      ui_kit::Label(view, item->PreviewTemplate().label, 64.0f, look::kInk);
      currentView_ = &view;
    }
  }
  // Stored even without a root, so CurrentLabel still answers for the item.
  currentItem_ = item;
}

void ItemPreviewDrawer::Invalidate() {
  if (currentView_ != nullptr)
    currentView_->Object().GetScene().Manager().Destroy(currentView_->Object());
  currentView_ = nullptr;
}

std::string ItemPreviewDrawer::CurrentLabel() const {
  return currentItem_ ? currentItem_->PreviewTemplate().label : std::string();
}

void ShopViewListener::OnShopInitialized() {
  engine::log::Info("Shop Initialized");
}
void ShopViewListener::OnElementSelected(const std::string& category, const std::string& id) {
  engine::log::Info("Element selected cid:{}, iid:{}", category, id);
}
void ShopViewListener::OnCategorySelected(const std::string& id) {
  engine::log::Info("Category selected {}", id);
}
void ShopViewListener::OnPageChanged(int page, int category) {
  engine::log::Info("Page changed {}, category {}", page, category);
}

// The assignments replace whole objects, so this must run before any page is added, and
// onPageClicked is set only once the new indicator is in place.
void ShopView::Setup() {
  shopInventoryCategory_ = defaultShopInventoryCategory;
  pageIndicator_ = PageIndicator(indicatorRow);
  pageIndicator_.onPageClicked = [this](int page) { ShowPage(page); };
  itemPreviewDrawer_ = ItemPreviewDrawer(previewRoot);
}

void ShopView::Construct(ShopController& controller, const ShopConfiguration& configuration) {
  shopController = &controller;
  maxElementsPerPage = std::max(configuration.maxItemsPerPage, 1);
}

// Opens the controller first, so the pages are filled by the time the object becomes active. Does
// nothing before Construct.
void ShopView::Show() {
  if (shopController == nullptr) return;
  shopController->Open(*this);
  Object().SetActive(true);
  if (scrollPager && !subscribed_) {
    pageToken_ = scrollPager->onPageChanged.Add([this](int page) { OnPageChanged(page); });
    subscribed_ = true;
  }
}

// The pager's handler goes first, so nothing below is reported as a page turn. The category stays
// in shopInventoryCategory_, so the next Show opens on it.
void ShopView::Hide() {
  if (scrollPager && subscribed_) scrollPager->onPageChanged.Remove(pageToken_);
  subscribed_ = false;
  RecyclePages();
  if (shopController) shopController->Close();
  itemPreviewDrawer_.DrawPreview(nullptr);
  Object().SetActive(false);
}

// Hides pages and tiles instead of destroying them and drops their goods, so a tile's click
// handler finds no item. The selection pointer must go too, since its tile may next show another
// good.
void ShopView::RecyclePages() {
  for (auto& page : pages_) {
    for (auto& element : page->elements) {
      element->item.reset();
      element->rect->Object().SetActive(false);
    }
    page->used = 0;
    page->rect->Object().SetActive(false);
  }
  activePages_ = 0;
  pageIndicator_.Clear();
  selectedShopListElement_ = nullptr;
}

// `activePages_` is both the number of pages in use and the index of the next one to take, so
// pages are reused in the order they were made. With a page width of 860 the first two are placed
// at 430 and 1290.
ShopShowroomPage& ShopView::TakePage() {
  const float pageWidth = scrollPager->PageWidth();
  if (activePages_ == pages_.size()) {
    auto page = std::make_unique<ShopShowroomPage>();
    page->rect = &ui_kit::Element(*scrollPager->Content(), "Showroom Page", {0.0f, 0.5f},
                                  {pageWidth, kTile.y + 40});
    // Drags over the page's tiles turn the pages.
    PagingScrollView* pager = scrollPager;
    page->drags.OnBeginDragEvent.Add(
        [pager](engine::input::PointerEventData& d) { pager->OnBeginDrag(d); });
    page->drags.OnDragEvent.Add([pager](engine::input::PointerEventData& d) { pager->OnDrag(d); });
    page->drags.OnEndDragEvent.Add(
        [pager](engine::input::PointerEventData& d) { pager->OnEndDrag(d); });
    pages_.push_back(std::move(page));
  }
  ShopShowroomPage& page = *pages_[activePages_];
  page.rect->SetAnchoredPosition({pageWidth * (static_cast<float>(activePages_) + 0.5f), 0});
  page.rect->Object().SetActive(true);
  ++activePages_;
  return page;
}

// Matches `selected` by pointer, so it must come from the same load as `items`. With no match the
// first page is shown and no tile is framed.
void ShopView::FillContentList(const CategorizedItems& items, const ItemPtr& selected) {
  itemPreviewDrawer_.DrawPreview(selected);
  RecyclePages();
  int selectedPage = 0;
  for (const ShopPage& layout : LayoutPages(items, maxElementsPerPage)) {
    pageIndicator_.AddPage();
    ShopShowroomPage& page = TakePage();
    page.category = layout.category;
    for (const ItemPtr& item : layout.items) {
      while (page.elements.size() <= page.used) {
        // The handlers are added once, when the tile is made, and stay through later refills. They
        // hold the element's address, which its unique_ptr keeps stable as the vector grows, and
        // read the item at click time, so a click acts on the good shown then.
        page.elements.push_back(MakeElement(*page.rect, page.elements.size()));
        ShopListElement* element = page.elements.back().get();
        page.drags.Forward(element->relay->events);
        element->button->onClick.Add([this, element] {
          if (element->item) SelectElement(*element);
        });
      }
      ShopListElement& element = *page.elements[page.used++];
      element.Draw(item);
      if (item == selected) {
        selectedShopListElement_ = &element;
        element.SetSelected(true);
        selectedPage = static_cast<int>(activePages_) - 1;
      }
    }
  }
  // The pager must know the new count before ShowPage, whose target is held to it.
  scrollPager->SetPageCount(static_cast<int>(activePages_));
  ShowPage(selectedPage, false);
  if (shopViewListener) shopViewListener->OnShopInitialized();
}

void ShopView::SelectElement(ShopListElement& element) {
  if (&element == selectedShopListElement_) return;
  if (selectedShopListElement_) selectedShopListElement_->SetSelected(false);
  element.SetSelected(true);
  selectedShopListElement_ = &element;
  // A copy, because a refill set off by the controller would reset element.item while it is still
  // needed below.
  const ItemPtr item = element.item;
  itemPreviewDrawer_.DrawPreview(item);
  if (shopController) shopController->OnItemSelected(item);
  if (shopViewListener)
    shopViewListener->OnElementSelected(shopInventoryCategory_, item->InventoryId());
  if (status) {
    status->SetText(item->IsLocked() ? "LOCKED - UNLOCK IT TO EQUIP" : "EQUIPPED");
  }
}

// Finds the tile by id, since after a refill the caller may hold a good from the earlier load. If
// no page shows that id, nothing changes.
void ShopView::SelectItem(const IShopItem& item) {
  for (std::size_t i = 0; i < activePages_; ++i) {
    ShopShowroomPage& page = *pages_[i];
    if (page.category != item.CategoryId()) continue;
    if (ShopListElement* element = page.TryGet(item)) {
      ShowPage(static_cast<int>(i));
      SelectElement(*element);
      return;
    }
  }
}

void ShopView::OnInventoryCategorySelected(const std::string& id) {
  if (id == shopInventoryCategory_) return;
  shopInventoryCategory_ = id;
  if (shopController) shopController->SelectInventoryCategory(id);
  if (shopViewListener) shopViewListener->OnCategorySelected(id);
}

void ShopView::OnUnlockClicked() {
  if (shopController && selectedShopListElement_) {
    shopController->UnlockItem(selectedShopListElement_->item);
  }
}

void ShopView::OnUnlockRandomWithReward() {
  if (shopController) shopController->UnlockRandomWithReward();
}

void ShopView::ShowPage(int page, bool animate) {
  if (scrollPager == nullptr) return;
  scrollPager->GoToPage(page, animate);
  // The indicator takes the page the pager reports, not the one asked for: the left arrow on page
  // 0 asks for -1.
  pageIndicator_.SelectPage(scrollPager->CurrentPage());
}

void ShopView::OnPageChanged(int page) {
  pageIndicator_.SelectPage(page);
  // The number is checked against the pages in use, because pages_ may hold more from a longer
  // fill, and their categories are out of date.
  if (shopViewListener && activePages_ > 0 && page < static_cast<int>(activePages_)) {
    shopViewListener->OnPageChanged(page, pages_[static_cast<std::size_t>(page)]->category);
  }
}

ShopView& BuildShopView(UiTransform& parent, const std::string& defaultCategory,
                        ShopButtons* buttons) {
  constexpr glm::vec2 kSize{1000, 1400};
  UiTransform& root = ui_kit::Element(parent, "Shop View", {0.5f, 0.5f}, kSize);
  ui_kit::Panel(root, kSize, look::kPanel, look::kTaxiYellow);
  auto& title = ui_kit::Element(root, "Title", {0.5f, 1.0f}, {kSize.x, 120}, {0, -80});
  ui_kit::Label(title, "GARAGE", 80.0f, look::kTaxiYellow);
  UiTransform& previewRoot =
      ui_kit::Element(root, "Preview Root", {0.5f, 1.0f}, {400, 400}, {0, -360});
  auto& statusRect = ui_kit::Element(root, "Status", {0.5f, 1.0f}, {kSize.x, 60}, {0, -590});
  auto& status = ui_kit::Label(statusRect, "", 40.0f, look::kMuted);
  UiTransform& viewport = ui_kit::Element(root, "Pages", {0.5f, 0.5f}, {860, 280}, {0, -140});
  viewport.Object().AddComponent<engine::ui::RectMask>();
  // Takes the drags that start between tiles.
  viewport.Object().AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
  auto& scrollPager = viewport.Object().AddComponent<PagingScrollView>();
  UiTransform& content = ui_kit::Element(viewport, "Pager", {0.0f, 0.5f}, {0, 280});
  content.SetPivot({0.0f, 0.5f});
  scrollPager.SetContent(&content);
  UiTransform& dots = ui_kit::Element(root, "Page Indicator", {0.5f, 0.5f}, {600, 64}, {0, -320});

  ShopView& view = root.Object().AddComponent<ShopView>();
  view.scrollPager = &scrollPager;
  view.indicatorRow = &dots;
  view.previewRoot = &previewRoot;
  view.status = &status;
  view.defaultShopInventoryCategory = defaultCategory;
  // Setup copies the row, the preview root and the default category, so these must be set before
  // it.
  view.Setup();

  ShopButtons made;
  // An arrow 56 wide, centred 36 from the edge, covers 8 to 64 and so stays clear of the pager,
  // which starts at 70 in the panel 1000 wide.
  made.previous =
      ui_kit::Button(root, "<", {0.0f, 0.5f}, {56, 160}, {36, -140}, look::kNeonCyan, [&view] {
        view.ShowPage(view.CurrentPage() - 1);
      }).button;
  made.next =
      ui_kit::Button(root, ">", {1.0f, 0.5f}, {56, 160}, {-36, -140}, look::kNeonCyan, [&view] {
        view.ShowPage(view.CurrentPage() + 1);
      }).button;
  made.unlock = ui_kit::Button(root, "UNLOCK", {0.5f, 0.0f}, {420, 130}, {-230, 110},
                               look::kNeonMint, [&view] { view.OnUnlockClicked(); })
                    .button;
  made.unlockRandom = ui_kit::Button(root, "WATCH AD: RANDOM", {0.5f, 0.0f}, {420, 130}, {230, 110},
                                     look::kNeonPink, [&view] { view.OnUnlockRandomWithReward(); })
                          .button;
  if (buttons) *buttons = made;
  root.Object().SetActive(false);
  return view;
}

}  // namespace game::common::shop
