#pragma once
// The one UTF-8 decoder: names, labels, log lines and the letters a font
// bakes all agree on what a well-formed character is.
#include <cstddef>
#include <string_view>

namespace hl {

// The length of the well-formed UTF-8 sequence at the start of `s`, with its
// code point in `cp`; 0 (and `cp` untouched) for empty input or a broken
// sequence: a stray continuation byte, a lead byte UTF-8 never uses, a
// missing or wrong continuation byte, an overlong form, a surrogate, or a
// code point past U+10FFFF. A caller that skips a broken sequence skips one
// byte, so the text after it is read again from the next byte.
size_t DecodeUtf8(std::string_view s, char32_t& cp);

// Whether `c` continues a UTF-8 sequence rather than starting a character:
// text is cut, counted and stepped through at the bytes where this is false.
constexpr bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace hl
