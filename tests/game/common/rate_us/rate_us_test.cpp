#include <memory>

#include <gtest/gtest.h>

#include "game/common/rate_us/rate_us.h"
#include "game/common/rate_us/rate_us_popup.h"
#include "tests/game/persistence/save_folder.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using namespace game::common::rate_us;
using game::persistence::DataContainer;

struct Progress : IRateConditionalProvider {
  int value = 0;
  int GetConditionalValue() override { return value; }
};

class RateUsTest : public nf_test::UiTest {
 protected:
  RateUsTest() { Compose(); }
  // The container belongs to the base class, so without this reset it would outlive the instances
  // bound in Compose, which are members here and die first.
  ~RateUsTest() override { container_.reset(); }

  void Compose() {
    container_ = std::make_unique<engine::di::Container>(nullptr, scene_, "Test");
    saves_ = std::make_unique<DataContainer>(folder_.Root());
    config_.Value = 3;
    config_.RateUrl = "https://store.example/nightfare";
    container_->Bind<DataContainer>().UseInstance(*saves_);
    container_->Bind<RateUsConfig>().UseInstance(config_);
    container_->Bind<IRateConditionalProvider>().UseInstance(progress_);
    container_->Bind<IAddressOpener>().UseInstance(opener_);
    // Built once and reused, as the popup stays in the scene when Compose runs again.
    if (view_ == nullptr) view_ = &BuildRateUsPopup(*root_);
    RateUsInstaller().InstallBindings(*container_);
    container_->Initialize();
    service_ = &container_->Resolve<RateUsService>();
  }
  bool PopupShown() const { return view_->Object().ActiveSelf(); }
  void Rate(int stars) {
    // Stars count from one and the array from zero, so Rate(4) presses starsButton[3]. Rate(0)
    // presses no star and submits the popup as it stands.
    if (stars > 0) view_->starsButton[static_cast<std::size_t>(stars - 1)]->Press();
    view_->rateButton->Press();
  }

  nf_test::SaveFolder folder_;
  std::unique_ptr<DataContainer> saves_;
  RateUsConfig config_;
  Progress progress_;
  LoggingAddressOpener opener_;
  RateUsPopupView* view_ = nullptr;
  RateUsService* service_ = nullptr;
};

TEST_F(RateUsTest, ShowsOnlyFromTheThreshold) {
  progress_.value = 2;
  service_->ShowRateWindow();
  EXPECT_FALSE(PopupShown());
  progress_.value = 3;
  service_->ShowRateWindow();
  EXPECT_TRUE(PopupShown());
}

TEST_F(RateUsTest, FourStarsOpenTheStoreAndNeverAskAgain) {
  progress_.value = 5;
  service_->ShowRateWindow();
  Rate(4);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(opener_.lastOpened, config_.RateUrl);
  EXPECT_TRUE(saves_->GetData<RateUsData>().WasRated());
  service_->ShowRateWindow();
  EXPECT_FALSE(PopupShown());
}

TEST_F(RateUsTest, LowRatesAndLaterOnlyClose) {
  progress_.value = 3;
  // Zero has to come first: the popup keeps its stars between showings, so a later Rate(0) would
  // submit the earlier choice.
  for (int stars : {0, 1, 3}) {
    SCOPED_TRACE(stars);
    service_->ShowRateWindow();
    ASSERT_TRUE(PopupShown());
    Rate(stars);
    EXPECT_FALSE(PopupShown());
  }
  service_->ShowRateWindow();
  view_->laterButton->Press();
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(opener_.lastOpened.empty());
  EXPECT_FALSE(saves_->GetData<RateUsData>().WasRated());
  service_->ShowRateWindow();
  EXPECT_TRUE(PopupShown()) << "asked again after a low rate";
  EXPECT_EQ(view_->CurrentRate(), 3) << "the stars stay as chosen";
}

TEST_F(RateUsTest, AStoreAddressThatIsNotWebIsNotOpenedButStillMarksRated) {
  config_.RateUrl = "file:///etc/passwd";
  progress_.value = 3;
  service_->ShowRateWindow();
  Rate(5);
  EXPECT_TRUE(opener_.lastOpened.empty());
  EXPECT_TRUE(saves_->GetData<RateUsData>().WasRated());
}

TEST_F(RateUsTest, TheRecordSavesByteForByteAndABadFileStartsUnrated) {
  // The file is expected before Save is called, so composing alone must have written it.
  EXPECT_EQ(folder_.Read("RateUsData.sav"),
            "{\n  \"$type\": \"VastrelCommon.RateUs.RateUsData, VastrelCommon\",\n"
            "  \"wasRated\": false\n}");
  progress_.value = 3;
  service_->ShowRateWindow();
  Rate(5);
  saves_->Save();
  EXPECT_EQ(folder_.Read("RateUsData.sav"),
            "{\n  \"$type\": \"VastrelCommon.RateUs.RateUsData, VastrelCommon\",\n"
            "  \"wasRated\": true\n}");
  // A restart reads it back.
  container_.reset();
  Compose();
  service_->ShowRateWindow();
  EXPECT_FALSE(PopupShown());

  for (const char* bad : {"{\"wasRated\": 1}", "not json", ""}) {
    SCOPED_TRACE(bad);
    // The container goes before Compose replaces the DataContainer that is bound in it.
    container_.reset();
    folder_.Write("RateUsData.sav", bad);
    Compose();
    EXPECT_FALSE(saves_->GetData<RateUsData>().WasRated());
  }
}

}  // namespace
