#pragma once
// A one-line text input: focused by a press, then it takes typed text,
// backspace and return. The press that focuses it selects its whole text,
// so that typing replaces it (a second press keeps the text and types on).
// It holds printable characters only (no control characters, no line
// breaks, valid UTF-8), and its limit counts characters, not bytes.
#include <string>

#include "engine/component.h"

namespace hl {

class InputField : public Component {
 public:
  HL_COMPONENT(InputField)
  void DumpFields(FieldWriter& out) const override;

  bool interactable = true;
  int characterLimit = 0;  // in characters (code points); 0: no limit
  float fontSize = 24;

  const std::string& text() const { return text_; }
  void SetText(std::string t);
  int caret() const { return caret_; }
  bool focused() const { return focused_; }
  void SetFocused(bool f);
  void Type(std::string_view s);
  void Backspace();
  // The whole text is selected: typing replaces it, backspace clears it.
  bool allSelected() const { return allSelected_; }
  void SelectAll();
  // A press inside the field.
  void Press();

 private:
  std::string text_;
  int caret_ = 0;  // byte offset into text_
  bool focused_ = false;
  bool allSelected_ = false;
};

}  // namespace hl
