#pragma once

#include <string>

namespace engine {
class UrlOpener;
struct DeviceInfo;
}  // namespace engine

namespace game::ui {

// Starts a support conversation with the game's makers.
class SupportMessenger {
 public:
  virtual ~SupportMessenger() = default;
  virtual void StartMessaging() = 0;
};

// The desktop form: a mail to the support address (setting "support.email") with the
// device's description, opened through the address opener. Without an address it logs.
class MailSupportMessenger final : public SupportMessenger {
 public:
  static constexpr const char* kEmailSetting = "support.email";

  MailSupportMessenger(engine::UrlOpener& urls, std::string email, std::string deviceText);
  void StartMessaging() override;
  // The mailto: address for `email` (its parts percent-encoded).
  static std::string MailAddress(const std::string& email, const std::string& deviceText);

 private:
  engine::UrlOpener* urls_;
  std::string email_;
  std::string deviceText_;
};

}  // namespace game::ui
