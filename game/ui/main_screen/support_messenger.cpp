/*
 * Builds a mailto: link with an encoded subject and body and hands it to the URL opener.
 * StartMessaging checks the address first, then has MailAddress build the link; a bad address or a
 * failed open ends in a logged warning, with nothing returned to the caller.
 */
#include "game/ui/main_screen/support_messenger.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/platform.h"

namespace game::ui {

namespace {

std::string Encode(const std::string& text) {
  std::string out;
  // unsigned char keeps bytes above 0x7F positive, so %02X prints two digits: a space becomes %20,
  // a newline %0A, and a UTF-8 letter one triplet per byte.
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // Holds the percent sign, two hex digits and the terminating zero.
      char buffer[4];
      std::snprintf(buffer, sizeof(buffer), "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

// A plain address: one '@', no spaces, controls or characters that would start a query.
bool IsMailAddress(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
  if (email.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : email) {
    if (c <= ' ' || c == '?' || c == '&' || c == '#' || c == '%' || c == '/' || c >= 0x7F) {
      return false;
    }
  }
  return true;
}

}  // namespace

MailSupportMessenger::MailSupportMessenger(engine::UrlOpener& urls, std::string email,
                                           std::string deviceText)
    : urls_(&urls), email_(std::move(email)), deviceText_(std::move(deviceText)) {}

// The email goes in as it stands, so a caller other than StartMessaging has to check it first.
std::string MailSupportMessenger::MailAddress(const std::string& email,
                                              const std::string& deviceText) {
  return "mailto:" + email + "?subject=" + Encode("Night Fare support") +
         "&body=" + Encode("Device: " + deviceText + "\n\n");
}

void MailSupportMessenger::StartMessaging() {
  if (!IsMailAddress(email_)) {
    engine::log::Warning("No usable support address is set ({})", kEmailSetting);
    return;
  }
  if (!urls_->Open(MailAddress(email_, deviceText_))) {
    engine::log::Warning("The support mail cannot be opened");
  }
}

}  // namespace game::ui
