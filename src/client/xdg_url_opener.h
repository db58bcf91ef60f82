#pragma once
// UrlOpener that hands http and https addresses to the desktop's opener
// (xdg-open), started directly with fork and execvp: no shell ever sees the
// address. Anything else is refused.
#include <string>
#include <string_view>

#include "engine/haptics.h"

namespace hl {

class XdgUrlOpener : public UrlOpener {
 public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  // True when the opener was started.
  bool Open(std::string_view url) override;

  static bool IsWebAddress(std::string_view url);

 private:
  std::string program_;
};

}  // namespace hl
