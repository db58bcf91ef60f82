/*
 * Builds the arena from JSON: solids become scene objects with colliders and meshes, while spawns
 * and wander ranges are only read into the returned Arena. LoadArena loads the file and hands it
 * to BuildArena, which checks the top level, builds the solids, then reads the rest. One
 * JsonReader passes through the helpers and holds the error; a helper returns false to stop, and
 * BuildArena returns that error. Spawns and ranges are checked after the solids are built, so an
 * error there comes when the scene has already changed.
 */
#include "scenes/arena.h"

#include <initializer_list>

#include "engine/assets.h"
#include "engine/json_reader.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "scenes/layers.h"

namespace hl {

namespace {

using nlohmann::json;

// Metres and degrees the arena's numbers keep to: far beyond any arena, and
// well inside what the physics and the drawing can take.
constexpr Range kMetres{-1000, 1000};
constexpr Range kExtent{0, 1000};
constexpr Range kDegrees{-3600, 3600};

// Primitive shapes by the names the arena file uses; a box unless it says.
bool ShapeOf(JsonReader& r, const nlohmann::json& obj, Primitive& out, const std::string& where) {
  // Set before the read, so a missing "shape" means a box whatever the caller's variable held. A
  // part therefore does not take over its solid's shape.
  out = Primitive::Box;
  return r.Choice(obj, "shape", out,
                  {{"box", Primitive::Box},
                   {"sphere", Primitive::Sphere},
                   {"capsule", Primitive::Capsule},
                   {"cylinder", Primitive::Cylinder},
                   {"plane", Primitive::Plane},
                   {"link", Primitive::ChainLink}},
                  where);
}

// Unit meshes: box 1, sphere diameter 1, capsule and cylinder diameter 1 and
// height 2; the file gives real extents.
Vec3 MeshSize(Primitive shape, Vec3 size) {
  // A pole 4 high gets a y of 2, since the unit mesh is already 2 high: 2 * 2 = 4. Colliders take
  // the file's size unhalved.
  if (shape == Primitive::Cylinder || shape == Primitive::Capsule)
    return {size.x, size.y * 0.5f, size.z};
  return size;
}

// One drawn piece: the solid itself, or one of its "parts".
bool AddMesh(JsonReader& r, GameObject& o, const json& spec, const std::string& where,
             bool isPart) {
  auto& mr = o.AddComponent<MeshRenderer>();
  Vec3 size = Vec3::One(), offset, turn;
  if (!ShapeOf(r, spec, mr.shape, where) || !r.Vec(spec, "size", size, where, kExtent) ||
      !r.ColorOf(spec, "color", mr.color, where) || !r.Bool(spec, "unlit", mr.unlit, where))
    return false;
  if (isPart && (!r.Vec(spec, "offset", offset, where, kMetres) ||
                 !r.Vec(spec, "turn", turn, where, kDegrees)))
    return false;
  mr.size = MeshSize(mr.shape, size);
  mr.offset = offset;
  mr.rotation = Euler(turn);
  return true;
}

bool BuildSolid(JsonReader& r, Scene& scene, const json& s, const std::string& at) {
  if (!r.Keys(s, at,
              {"name", "tag", "layer", "nav", "shape", "pos", "size", "yaw", "color", "unlit",
               "collider", "mesh", "parts", "comment"}))
    return false;
  std::string name, tag = "Untagged", layerName = "Default", nav = "none";
  if (!r.String(s, "name", name, at) || name.empty())
    return r.Fail(at, "every solid needs a \"name\"");
  const std::string where = at + " (" + name + ")";
  Vec3 pos, size = Vec3::One();
  float yaw = 0;
  Primitive shape = Primitive::Box;
  bool mesh = true;
  if (!r.String(s, "tag", tag, where) || !r.String(s, "layer", layerName, where) ||
      !r.String(s, "nav", nav, where) || !ShapeOf(r, s, shape, where) ||
      !r.Vec(s, "pos", pos, where, kMetres) || !r.Vec(s, "size", size, where, kExtent) ||
      !r.Number(s, "yaw", yaw, where, kDegrees) || !r.Bool(s, "mesh", mesh, where))
    return false;
  const int layerIndex = LayerFromName(layerName);
  if (layerIndex < 0) return r.Fail(where, "unknown layer \"" + layerName + "\"");
  NavRole role = NavRole::None;
  if (nav == "walkable")
    role = NavRole::Walkable;
  else if (nav == "obstacle")
    role = NavRole::Obstacle;
  else if (nav != "none")
    return r.Fail(where, "\"nav\" must be none, walkable or obstacle");
  // Boxes and cylinders collide unless told not to; the other shapes only show.
  bool collider = shape == Primitive::Box || shape == Primitive::Cylinder;
  // An explicit member overrides the shape's default: false leaves a box without a collider, true
  // on a sphere is refused below.
  if (!r.Bool(s, "collider", collider, where)) return false;
  if (collider && shape != Primitive::Box && shape != Primitive::Cylinder)
    return r.Fail(where, "only a box or a cylinder can have a collider");

  // The members read above are checked before the object exists; the color, "unlit", the parts and
  // a nav role without a collider are checked only after it.
  GameObject& o = scene.CreateObject(name);
  o.tag = tag;
  o.layer = layerIndex;
  o.transform().SetPositionAndRotation(pos, YawRotation(yaw));
  if (collider) {
    Collider* c = nullptr;
    if (shape == Primitive::Box) {
      auto& box = o.AddComponent<BoxCollider>();
      box.size = size;
      c = &box;
    } else {
      auto& cyl = o.AddComponent<CylinderCollider>();
      // The diameter is size.x, and size.z does not reach the collider: a size of 2, 3, 2 gives
      // radius 1 and height 3.
      cyl.radius = size.x * 0.5f;
      cyl.height = size.y;
      c = &cyl;
    }
    c->nav = role;
  } else if (role != NavRole::None) {
    return r.Fail(where, "\"nav\" needs a collider");
  }
  // "mesh": false leaves out the solid's own shape only; its parts are still drawn.
  if (mesh && !AddMesh(r, o, s, where, false)) return false;
  if (auto parts = s.find("parts"); parts != s.end()) {
    if (!parts->is_array()) return r.Fail(where, "\"parts\" must be an array");
    // Each part adds another MeshRenderer to the solid's own object, so it needs no object of its
    // own. Parts get no collider.
    for (size_t i = 0; i < parts->size(); ++i) {
      const std::string pw = where + "/parts/" + std::to_string(i);
      if (!r.Keys((*parts)[i], pw, {"shape", "size", "offset", "turn", "color", "unlit"}) ||
          !AddMesh(r, o, (*parts)[i], pw, true))
        return false;
    }
  }
  return true;
}

bool ReadRange(JsonReader& r, const json& doc, const char* team, Arena::Range& out) {
  auto wander = doc.find("wander");
  if (wander == doc.end()) return r.Fail("/wander", "the arena needs both teams' wander ranges");
  auto it = wander->find(team);
  // find gives end() on a value that is not an object, so a malformed "wander" is refused here
  // too.
  if (it == wander->end() || !it->is_array() || it->size() != 4)
    return r.Fail(std::string("/wander/") + team, "must be [xMin, xMax, zMin, zMax]");
  float v[4];
  for (int i = 0; i < 4; ++i) {
    if (!JsonReader::InRange((*it)[i], kMetres))
      return r.Fail(std::string("/wander/") + team,
                    "must be numbers " + JsonReader::RangeText(kMetres));
    v[i] = (*it)[i].get<float>();
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// Finds a spawn by its exact name, or null if there is none; the first wins if a name occurs
// twice. The pointer goes into spawns, so it holds only while this Arena lives and its list is
// unchanged.
const ArenaSpawn* Arena::Spawn(std::string_view name) const {
  for (const ArenaSpawn& s : spawns)
    if (s.name == name) return &s;
  return nullptr;
}

Result<Arena> BuildArena(Scene& scene, const nlohmann::json& doc, std::string_view source) {
  JsonReader r(source);
  Arena arena;
  if (!r.Keys(doc, "/", {"solids", "spawns", "wander", "comment"})) return Error{r.error()};
  auto solids = doc.find("solids");
  if (solids == doc.end() || !solids->is_array())
    return Error{std::string(source) + ": needs \"solids\""};
  scene.BeginBuild();
  // A failure breaks out instead of returning, so that EndBuild still follows BeginBuild; the
  // error is then picked up from the reader.
  for (size_t i = 0; i < solids->size(); ++i)
    if (!BuildSolid(r, scene, (*solids)[i], "/solids/" + std::to_string(i))) break;
  scene.EndBuild();
  if (!r.error().empty()) return Error{r.error()};
  // Spawns may be left out, which gives an empty list; the solids and both wander ranges are
  // required.
  if (auto spawns = doc.find("spawns"); spawns != doc.end()) {
    if (!spawns->is_array()) return Error{std::string(source) + ": \"spawns\" must be an array"};
    for (size_t i = 0; i < spawns->size(); ++i) {
      const json& s = (*spawns)[i];
      const std::string at = "/spawns/" + std::to_string(i);
      ArenaSpawn sp;
      if (!r.Keys(s, at, {"name", "pos", "yaw"}) || !r.String(s, "name", sp.name, at) ||
          !r.Vec(s, "pos", sp.position, at, kMetres) || !r.Number(s, "yaw", sp.yaw, at, kDegrees))
        return Error{r.error()};
      arena.spawns.push_back(std::move(sp));
    }
  }
  if (!ReadRange(r, doc, "red", arena.redRange) || !ReadRange(r, doc, "blue", arena.blueRange))
    return Error{r.error()};
  return arena;
}

// A file that cannot be loaded is reported before anything is built. The "assets/" prefix here
// only names the file in errors.
Result<Arena> LoadArena(Scene& scene, std::string_view relative) {
  Result<nlohmann::json> doc = assets::LoadJson(relative);
  if (!doc) return Error{doc.error()};
  return BuildArena(scene, *doc, "assets/" + std::string(relative));
}

}  // namespace hl
