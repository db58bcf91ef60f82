#include "engine/result.h"

#include "engine/utf8.h"

namespace hl {

namespace {

// The length of the character at the start of `s` when it is well-formed
// UTF-8 and not a C1 control (those are escaped like C0), else 0.
size_t PrintableUtf8Length(std::string_view s) {
  char32_t cp = 0;
  const size_t n = DecodeUtf8(s, cp);
  return n > 0 && !(cp >= 0x80 && cp <= 0x9F) ? n : 0;
}

}  // namespace

std::string Printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else if (const size_t n = c >= 0x80 ? PrintableUtf8Length(s.substr(i)) : 0; n > 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    }
  }
  return out;
}

}  // namespace hl
