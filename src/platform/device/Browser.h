#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kst {

// Opens web pages in the system browser. Only http and https addresses are opened: anything else
// (another scheme, no host, spaces or control characters) is refused with an error-log line,
// because the addresses come from settings and feeds and the opener would act on other schemes
// too. One browser is current for the process; it stays owned by whoever installed it, who
// resets it before destroying it.
class Browser {
 public:
  virtual ~Browser() = default;

  // Hands `address` to the system browser; false when it was refused or could not be handed
  // over (both logged).
  bool Open(std::string_view address);

  // An http or https address with a host and without spaces or control characters.
  static bool IsWebAddress(std::string_view address);

  static Browser* Current();
  static void SetCurrent(Browser* browser);
  // Opens `address` with the current browser; with none, logs that the page can't be opened.
  static bool OpenURL(std::string_view address);

  // Follows up pages handed over earlier whose fate the browser learns later (an opener that
  // starts and then finds no browser); called once a frame.
  virtual void Poll() {}
  // An address that was handed over but could not be opened after all, oldest first; nothing
  // when there is none.
  std::optional<std::string> TakeUnopened();

 protected:
  // Starts the browser on an address that passed the check.
  virtual bool Launch(const std::string& address) = 0;
  // Tells TakeUnopened's caller that `address` did not open after all.
  void ReportUnopened(std::string address);

 private:
  std::deque<std::string> unopened_;
};

}  // namespace kst
