// The ownership file's reader: any text is a record or a one-line fault, and
// a record read back from its own JSON is the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/shop/list_model_button.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<hl::ListModelButton> r = hl::ListModelButton::FromJson(text);
  if (!r) {
    if (r.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  r->CoverCatalogues(8, 8);
  hl::Result<hl::ListModelButton> again = hl::ListModelButton::FromJson(r->ToJson());
  if (!again || again->ToJson() != r->ToJson()) __builtin_trap();
  return 0;
}
