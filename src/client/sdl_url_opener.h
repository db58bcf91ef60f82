#pragma once
// UrlOpener that hands http and https addresses to SDL_OpenURL, which starts
// the desktop's own opener without a shell. Anything else is refused before
// SDL sees it.
#include <string_view>

#include "engine/haptics.h"

namespace hl {

class SdlUrlOpener : public UrlOpener {
 public:
  // `open` is SDL_OpenURL's shape (0 when the opener started); tests pass
  // their own so that no browser opens.
  using OpenFunction = int (*)(const char* url);
  SdlUrlOpener();
  explicit SdlUrlOpener(OpenFunction open) : open_(open) {}
  // True when the opener was started.
  bool Open(std::string_view url) override;

  static bool IsWebAddress(std::string_view url);

 private:
  OpenFunction open_;
};

}  // namespace hl
