#pragma once
// The 3D view: lit, instanced primitive meshes for every MeshRenderer, posed
// by its object's Animator (poses.h), then camera-facing ribbons for
// LineRenderers and billboards for particles, seen from Camera::Main at its
// drawn pose (drawn_camera.h). Uses only what OpenGL ES 3.0 also has (GLSL
// 330 core / 300 es, VAOs, instanced draws). Needs a current GL context.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/gl_math.h"
#include "client/kind_cache.h"
#include "client/meshes.h"
#include "client/particles.h"

namespace hl {

class Animator;
class Component;
class DirectionalLight;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class Scene;
class Transform;

// Where the 3D view put things on screen, for the overlays drawn after it
// (world text, world canvases). Screen coordinates are window points, y down.
struct RenderView {
  bool valid = false;  // false when the scene has no camera
  Mat4 viewProj;
  Vec3 position, right, up, forward;
  float nearClip = 0.3f;
  float focal = 1;  // points per world unit at distance 1
  Vec2 viewport;    // window size in points

  // False behind the camera. `depth` is the distance along its forward axis.
  bool Project(Vec3 world, Vec2& screen, float& depth) const;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the meshes; false with a message.
  bool Init(std::string& error);
  // Clears and draws into the current framebuffer (pixels), at game time `now`.
  RenderView Render(Scene& scene, float now, int pixelWidth, int pixelHeight, Vec2 windowPoints);

  int drawCalls() const { return drawCalls_; }
  int instances() const { return instances_; }

 private:
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float unlit;
  };
  // A shape's instances of one pass (opaque or see-through), drawn through a
  // vertex array whose instance attributes point at its own region of the
  // one instance buffer: a frame uploads every list in one call and binds
  // nothing but the vertex array per draw.
  struct InstanceList {
    unsigned vao = 0;
    size_t offset = 0, capacity = 0;  // its region, in instances
    std::vector<Instance> items;
  };
  struct Shape {
    unsigned vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
    InstanceList opaque, transparent;
  };
  struct FlatVertex {
    float position[3];
    float color[4];
    float uv[2];  // -1..1 across a particle, 0 on lines
  };

  // Lays the lists' regions out again when one outgrew its own.
  void PlaceInstanceLists();
  void UploadInstances();
  void DrawShapes(bool transparent);
  void AddRibbon(const std::vector<Vec3>& points, float width, Color color, Vec3 eye);
  void AddBillboard(const Particle& p, Vec3 right, Vec3 up);

  unsigned meshProgram_ = 0, flatProgram_ = 0;
  int uMeshViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1;
  int uFlatViewProj_ = -1;
  // Per primitive, its meshes from fine to coarse (see BuildPrimitive).
  std::array<Shape, 6 * kDetailLevels> shapes_;
  unsigned instanceBuffer_ = 0;
  std::vector<Instance> staged_;
  unsigned flatVao_ = 0, flatBuffer_ = 0;
  std::vector<FlatVertex> flat_;
  std::vector<Particle> particles_;
  // This frame's poses (see poses.h), as world corrections per animated object.
  std::unordered_map<const Transform*, Mat4> posed_;
  using Kinds = KindCache<Animator, MeshRenderer, LineRenderer, ParticleEffect, DirectionalLight>;
  Kinds kinds_;
  // This frame's components that draw or light, with their kinds, in creation order.
  std::vector<std::pair<int, Component*>> drawn_;
  int drawCalls_ = 0, instances_ = 0;
};

}  // namespace hl
