#pragma once
// What a component shows of itself in a state dump. Components list their
// fields by name; the writer decides the format (the headless runner writes JSON).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace hl {

class GameObject;
class Handled;

class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void Field(std::string_view name, bool v) = 0;
  virtual void Field(std::string_view name, int v) = 0;
  virtual void Field(std::string_view name, float v) = 0;
  virtual void Field(std::string_view name, double v) = 0;
  virtual void Field(std::string_view name, std::string_view v) = 0;
  virtual void Field(std::string_view name, Vec3 v) = 0;
  virtual void Field(std::string_view name, Quat v) = 0;
  virtual void Field(std::string_view name, Color v) = 0;
  virtual void Field(std::string_view name, const std::vector<Vec3>& v) = 0;
  virtual void Field(std::string_view name, const std::vector<std::string>& v) = 0;
  // A reference: the target object's name, or null when empty.
  virtual void Object(std::string_view name, const GameObject* v) = 0;

  void Field(std::string_view name, const char* v) { Field(name, std::string_view(v)); }
  void Field(std::string_view name, const std::string& v) { Field(name, std::string_view(v)); }
  void Field(std::string_view name, unsigned v) { Field(name, static_cast<int>(v)); }
};

}  // namespace hl
