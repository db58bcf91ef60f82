/*
 * Passes an address to the opener function only after IsWebAddress accepts it, and reports success
 * when that function returns 0.
 */
#include "client/sdl_url_opener.h"

#include <SDL.h>

#include <cctype>
#include <string>

namespace hl {

SdlUrlOpener::SdlUrlOpener() : open_(SDL_OpenURL) {}

bool SdlUrlOpener::IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;  // a host must follow
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // Control characters, an embedded NUL included, are refused, so c_str() in Open carries the
  // whole address; the cast keeps UTF-8 bytes from counting as negative.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool SdlUrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  const std::string address(url);
  return open_(address.c_str()) == 0;
}

}  // namespace hl
