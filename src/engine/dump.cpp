/*
 * Builds one JSON object from the engine's clock, preferences and live scene objects, and appends
 * such lines to a file. DumpState walks the scene and calls DumpObject for each object, which
 * hands every live component a JsonFieldWriter to add its own fields. Numbers that are floating
 * point pass through rounding on the way, and keys keep the order of insertion, so the order of
 * the assignments is the layout of the output. DumpFile::Write adds the line end and flushes each
 * line.
 */
#include "engine/dump.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/prefs.h"

namespace hl {

namespace {

using Json = nlohmann::ordered_json;

// to_chars and from_chars, unlike printf, ignore the locale.
double Rounded(double v, int digits) {
  // Works by printing to the given number of significant digits and parsing the text back. The
  // float 0.1f widens to 0.10000000149..., prints as "0.1" at 6 digits and returns as the double
  // 0.1, which JSON then writes briefly.
  if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();  // written as null
  // -0.0 compares equal to 0, so this also drops the sign.
  if (v == 0) return 0.0;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  double out = v;
  std::from_chars(buf, res.ptr, out);
  return out;
}

Json Num(float v) {
  return Rounded(v, 6);
}
Json Num(double v) {
  return Rounded(v, 9);
}
Json Vec(Vec3 v) {
  return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}
Json Rot(Quat q) {
  return Json::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)});
}

// Adds a component's fields straight into the JSON object it was given. It holds a reference, so
// that object must outlive the writer.
class JsonFieldWriter : public FieldWriter {
 public:
  explicit JsonFieldWriter(Json& out) : out_(out) {}
  void Field(std::string_view name, bool v) override { Put(name, v); }
  void Field(std::string_view name, int v) override { Put(name, v); }
  void Field(std::string_view name, float v) override { Put(name, Num(v)); }
  void Field(std::string_view name, double v) override { Put(name, Num(v)); }
  void Field(std::string_view name, std::string_view v) override { Put(name, std::string(v)); }
  void Field(std::string_view name, Vec3 v) override { Put(name, Vec(v)); }
  void Field(std::string_view name, Quat v) override { Put(name, Rot(v)); }
  void Field(std::string_view name, Color v) override {
    Put(name, Json::array({Num(v.r), Num(v.g), Num(v.b), Num(v.a)}));
  }
  void Field(std::string_view name, const std::vector<Vec3>& v) override {
    Json a = Json::array();
    for (Vec3 p : v) a.push_back(Vec(p));
    Put(name, std::move(a));
  }
  void Field(std::string_view name, const std::vector<std::string>& v) override {
    Put(name, Json(v));
  }
  // References are written by name, not followed, so objects that point at each other cannot make
  // the dump recurse.
  void Object(std::string_view name, const GameObject* v) override {
    Put(name, v ? Json(v->name) : Json(nullptr));
  }
  using FieldWriter::Field;

 private:
  // Assigning by key means a repeated name replaces the earlier value but keeps its place; a field
  // called "type" would overwrite the component's type.
  void Put(std::string_view name, Json v) { out_[std::string(name)] = std::move(v); }
  Json& out_;
};

Json PrefValue(const PrefStore::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return Num(*f);
  // With int and float ruled out the value must be a string; std::get would throw on another
  // alternative.
  return std::get<std::string>(v);
}

Json DumpObject(const GameObject& o) {
  Json j;
  j["name"] = o.name;
  j["tag"] = o.tag;
  j["active"] = o.activeSelf();
  j["layer"] = o.layer;
  const Transform& t = o.transform();
  j["position"] = Vec(t.position());
  j["rotation"] = Rot(t.rotation());
  j["scale"] = Vec(t.localScale());
  j["parent"] = t.parent() ? Json(t.parent()->gameObject().name) : Json(nullptr);
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    // Destroyed components stay in the list until the end-of-frame flush, so a dump taken before
    // it has to skip them.
    if (c->destroyed()) continue;
    Json cj;
    cj["type"] = std::string(c->TypeName());
    cj["enabled"] = c->enabled();
    // Writes into the same object, after "type" and "enabled", so the component's own fields come
    // last and are not nested.
    JsonFieldWriter w(cj);
    c->DumpFields(w);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  return j;
}

}  // namespace

std::string DumpState(Engine& engine) {
  Json j;
  // Rounds to 4 decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346. Adding 0.0 turns a -0
  // into 0.
  j["t"] = std::round(static_cast<double>(engine.time.time) * 1e4) / 1e4 + 0.0;
  j["frame"] = engine.time.frameCount;
  j["scene"] = engine.hasScene() ? Json(engine.scene().index()) : Json(nullptr);
  // The store's keys come sorted and unique: appending skips the ordered
  // object's search per key, which made a dump cost the square of the keys.
  Json prefs = Json::object();
  // A reference to the container inside prefs, so entries appended here land in prefs itself; it
  // must not be used after the move below.
  auto& entries = prefs.get_ref<Json::object_t&>();
  entries.reserve(engine.prefs().values().size());
  for (const auto& [key, value] : engine.prefs().values())
    entries.emplace_back(key, PrefValue(value));
  j["prefs"] = std::move(prefs);
  Json objects = Json::array();
  if (engine.hasScene())
    for (const auto& o : engine.scene().objects())
      if (!o->destroyed()) objects.push_back(DumpObject(*o));
  j["objects"] = std::move(objects);
  // Replace rather than throw on text that is not UTF-8 (a typed name).
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<DumpFile> DumpFile::Open(const std::filesystem::path& file) {
  DumpFile d;
  d.path_ = file;
  d.file_.reset(std::fopen(file.c_str(), "wb"));
  if (!d.file_)
    return Error{"cannot write the dump file " + Quoted(file.string()) + " (" +
                 std::strerror(errno) + "); check that its folder exists and is writable"};
  return d;
}

Result<void> DumpFile::Write(Engine& engine) {
  std::string line = DumpState(engine);
  line += '\n';
  // fwrite may just fill the buffer, so a full disk can show up first in fflush. Flushing per line
  // also hands finished lines to the system should the run die later.
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
      std::fflush(file_.get()) != 0)
    return Error{"writing the dump file " + Quoted(path_.string()) + " failed (" +
                 std::strerror(errno) + "); free some disk space or choose another file"};
  // Reached after a successful flush, so failed writes are not counted.
  ++lines_;
  return {};
}

}  // namespace hl
