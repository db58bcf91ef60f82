/*
 * Draws one frame of a scene with OpenGL: meshes as instanced batches, then lines and particles as
 * one list of flat triangles. Init must succeed first; it builds the programs, shape buffers and
 * vertex arrays. Render then clears the window, works out the camera's view, gathers components
 * into per-shape lists, uploads those into one shared instance buffer and draws opaque before
 * transparent. The RenderView it returns turns world points into window points through Project.
 */
#include "client/scene_renderer.h"

#include <cmath>
#include <cstddef>

#include "client/gl.h"
#include "client/gl_program.h"
#include "client/poses.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/drawn_camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/scene.h"

namespace hl {

namespace {

// Locations 0 and 1 come from the shape's vertex buffer, 2 to 10 from the instance buffer; the
// numbers must match Init and PlaceInstanceLists. A matrix does not fit one attribute, so it
// arrives as columns.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iUnlit;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out float vUnlit;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uViewProj * model * vec4(aPosition, 1.0);
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  vUnlit = iUnlit;
}
)";

// uLightDir is the way the light travels, hence the minus in the dot product. Ambient and diffuse
// weights add up to 1: with ambient 0.35, white light and diffuse 0.5 the factor is 0.35 + 0.65 *
// 0.5 = 0.675. An unlit instance skips this through mix.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in float vUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * diffuse * uLightColor;
  vec3 rgb = mix(vColor.rgb * light, vColor.rgb, vUnlit);
  fragColor = vec4(min(rgb, vec3(1.0)), vColor.a);
}
)";

const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  gl_Position = uViewProj * vec4(aPosition, 1.0);
  vColor = aColor;
  vUv = aUv;
}
)";

// Up to uv length 0.55 the colour is full, at 0.775 half of the alpha is left, and from 1 on the
// pixel is dropped, which cuts a square billboard down to a disc.
const char* kFlatFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
  // Particles fade out towards their rim; lines carry uv 0 and stay solid.
  float edge = 1.0 - smoothstep(0.55, 1.0, length(vUv));
  if (edge <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Round shapes smaller than these on screen (bounding radius, window points)
// use the coarser meshes; their facets are then a few pixels wide at most.
constexpr float kCoarseBelowPoints = 40;
constexpr float kTinyBelowPoints = 16;

void CopyColor(Color c, float out[4]) {
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

}  // namespace

// Window y runs down while clip space y runs up, so y is flipped: in an 800 by 600 viewport, nx 0
// and ny 0.5 land at (400, 150). Points behind the eye or nearer than half the near distance
// return false before the divide, leaving screen and depth untouched.
bool RenderView::Project(Vec3 world, Vec2& screen, float& depth) const {
  Vec4 clip = viewProj * Vec4{world.x, world.y, world.z, 1};
  if (clip.w < nearClip * 0.5f) return false;
  float nx = clip.x / clip.w, ny = clip.y / clip.w;
  screen = {(nx * 0.5f + 0.5f) * viewport.x, (0.5f - ny * 0.5f) * viewport.y};
  depth = clip.w;
  return true;
}

SceneRenderer::~SceneRenderer() {
  for (Shape& s : shapes_) {
    for (InstanceList* l : {&s.opaque, &s.transparent})
      if (l->vao) glDeleteVertexArrays(1, &l->vao);
    GLuint buffers[] = {s.vertexBuffer, s.indexBuffer};
    glDeleteBuffers(2, buffers);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (flatVao_) glDeleteVertexArrays(1, &flatVao_);
  if (flatBuffer_) glDeleteBuffers(1, &flatBuffer_);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (flatProgram_) glDeleteProgram(flatProgram_);
}

bool SceneRenderer::Init(std::string& error) {
  meshProgram_ = LinkProgram(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  flatProgram_ = LinkProgram(kFlatVertex, kFlatFragment, error);
  if (!flatProgram_) return false;
  uMeshViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
  uLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
  uLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
  uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
  uFlatViewProj_ = glGetUniformLocation(flatProgram_, "uViewProj");

  // The order must follow the values of Primitive, because Render finds a shape at value *
  // kDetailLevels + level. With three levels, slot 4 is 4 / 3 = 1, the sphere, at level 4 % 3 = 1.
  const Primitive kinds[] = {Primitive::Box,      Primitive::Sphere, Primitive::Capsule,
                             Primitive::Cylinder, Primitive::Plane,  Primitive::ChainLink};
  glGenBuffers(1, &instanceBuffer_);
  for (size_t slot = 0; slot < shapes_.size(); ++slot) {
    Primitive kind = kinds[slot / kDetailLevels];
    Shape& s = shapes_[slot];
    MeshData mesh = BuildPrimitive(kind, static_cast<int>(slot % kDetailLevels));
    s.indexCount = static_cast<int>(mesh.indices.size());
    glGenBuffers(1, &s.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &s.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The opaque and transparent lists share the mesh but start at different places in the
    // instance buffer. A vertex array stores those start addresses, so each list needs its own.
    for (InstanceList* l : {&s.opaque, &s.transparent}) {
      glGenVertexArrays(1, &l->vao);
      glBindVertexArray(l->vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
      // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
      // Their pointers are set later by PlaceInstanceLists.
      for (GLuint loc = 2; loc <= 10; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
      }
    }
    // The index buffer binding belongs to the bound vertex array; unbinding here keeps the next
    // shape's glBindBuffer from replacing this one's indices.
    glBindVertexArray(0);
  }
  PlaceInstanceLists();

  glGenVertexArrays(1, &flatVao_);
  glBindVertexArray(flatVao_);
  glGenBuffers(1, &flatBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<void*>(offsetof(FlatVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<void*>(offsetof(FlatVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
  glBindVertexArray(0);
  return true;
}

// Gives each list a range of the shared buffer, one after another. An empty capacity starts at 16
// and doubles, so 40 items get 64 places. One list's growth shifts those behind it, so the
// pointers of all the vertex arrays are set again.
void SceneRenderer::PlaceInstanceLists() {
  size_t offset = 0;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (Shape& s : shapes_)
    for (InstanceList* l : {&s.opaque, &s.transparent}) {
      while (l->capacity < l->items.size()) l->capacity = l->capacity ? l->capacity * 2 : 16;
      l->offset = offset;
      offset += l->capacity;
      glBindVertexArray(l->vao);
      const size_t base = l->offset * sizeof(Instance);
      // glDrawElementsInstanced begins at instance 0, so the list's start has to be built into the
      // pointers. Each pointer also records the buffer bound above.
      auto attrib = [base](GLuint loc, int n, size_t field) {
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + field));
      };
      for (int c = 0; c < 4; ++c)
        attrib(2 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
      for (int c = 0; c < 3; ++c)
        attrib(6 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
      attrib(9, 4, offsetof(Instance, color));
      attrib(10, 1, offsetof(Instance, unlit));
    }
  glBindVertexArray(0);
  staged_.resize(offset);
}

void SceneRenderer::UploadInstances() {
  bool fits = true;
  for (Shape& s : shapes_)
    fits = fits && s.opaque.items.size() <= s.opaque.capacity &&
           s.transparent.items.size() <= s.transparent.capacity;
  if (!fits) PlaceInstanceLists();
  // Up to the end of the last list drawn, the gaps between lists included.
  size_t end = 0;
  for (Shape& s : shapes_)
    for (InstanceList* l : {&s.opaque, &s.transparent})
      if (!l->items.empty()) {
        std::copy(l->items.begin(), l->items.end(), staged_.begin() + l->offset);
        // Lists are visited in order of offset, so the last one set here ends furthest.
        end = l->offset + l->items.size();
      }
  if (end == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // New storage with the data in one call: the driver need not wait for last
  // frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(end * sizeof(Instance)), staged_.data(),
               GL_STREAM_DRAW);
}

// Expects meshProgram_ in use with its uniforms set, and the instances uploaded. One call draws a
// whole list; the index type must stay GL_UNSIGNED_SHORT while the mesh indices are uint16_t.
void SceneRenderer::DrawShapes(bool transparent) {
  for (Shape& s : shapes_) {
    InstanceList& list = transparent ? s.transparent : s.opaque;
    if (list.items.empty()) continue;
    glBindVertexArray(list.vao);
    glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(list.items.size()));
    ++drawCalls_;
    instances_ += static_cast<int>(list.items.size());
  }
}

// Builds a flat strip along the points, turned to face the eye. Each segment becomes two
// triangles, so 3 points give 12 vertices; neighbouring segments share the edge at their common
// point, which leaves no gap at bends. A width of zero, below zero or NaN adds nothing.
void SceneRenderer::AddRibbon(const std::vector<Vec3>& pts, float width, Color color, Vec3 eye) {
  if (pts.size() < 2 || !(width > 0)) return;
  std::vector<Vec3> side(pts.size());
  // Zero until a point with a usable side comes up, so end-on points at the start collapse to no
  // width.
  Vec3 last{0, 0, 0};
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < pts.size() ? i + 1 : i];
    Vec3 along = (b - a).Normalized();
    Vec3 s = Cross(along, (eye - pts[i]).Normalized());
    // A segment seen end-on has no side; keep the neighbour's.
    s = s.SqrLength() > 1e-10f ? s.Normalized() * (width * 0.5f) : last;
    side[i] = last = s;
  }
  FlatVertex v{};
  CopyColor(color, v.color);
  auto push = [&](Vec3 p) {
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    flat_.push_back(v);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 a0 = pts[i] - side[i], a1 = pts[i] + side[i];
    Vec3 b0 = pts[i + 1] - side[i + 1], b1 = pts[i + 1] + side[i + 1];
    push(a0), push(b0), push(b1);
    push(a0), push(b1), push(a1);
  }
}

// Adds a square of side p.size in the plane of the camera's right and up. The uv length is 1 at
// the middle of each edge and about 1.41 at the corners, which the flat shader discards.
void SceneRenderer::AddBillboard(const Particle& p, Vec3 right, Vec3 up) {
  Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
  FlatVertex v{};
  CopyColor(p.color, v.color);
  auto push = [&](Vec3 q, float s, float t) {
    v.position[0] = q.x, v.position[1] = q.y, v.position[2] = q.z;
    v.uv[0] = s, v.uv[1] = t;
    flat_.push_back(v);
  };
  Vec3 c = p.position;
  push(c - r - u, -1, -1), push(c + r - u, 1, -1), push(c + r + u, 1, 1);
  push(c - r - u, -1, -1), push(c + r + u, 1, 1), push(c - r + u, -1, 1);
}

RenderView SceneRenderer::Render(Scene& scene, float now, int pw, int ph, Vec2 points) {
  drawCalls_ = instances_ = 0;
  RenderView view;
  view.viewport = points;
  glViewport(0, 0, pw, ph);
  // The interface pass leaves its clip box on; a clear honours it.
  glDisable(GL_SCISSOR_TEST);
  Camera* cam = Camera::Main(scene);
  Color bg = cam ? cam->background : Color{0.12f, 0.14f, 0.18f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the window still gets its background, but the view returns before valid is
  // set. A height of 0 would also divide by zero in the aspect.
  if (!cam || pw <= 0 || ph <= 0) return view;

  const CameraPose drawn = scene.System<DrawnCamera>().PoseOf(*cam);
  Vec3 eye = drawn.position + cam->shake;
  Quat rot = drawn.rotation;
  float aspect = static_cast<float>(pw) / static_cast<float>(ph);
  const float fovY = cam->DrawnFieldOfView(aspect);
  view.valid = true;
  view.viewProj = Perspective(fovY, aspect, cam->nearClip, cam->farClip) * ViewMatrix(eye, rot);
  view.position = eye;
  view.right = rot * Vec3::Right();
  view.up = rot * Vec3::Up();
  view.forward = rot * Vec3::Forward();
  view.nearClip = cam->nearClip;
  view.focal = points.y * 0.5f / std::tan(fovY * kDeg2Rad * 0.5f);

  for (Shape& s : shapes_) s.opaque.items.clear(), s.transparent.items.clear();
  flat_.clear();
  particles_.clear();
  posed_.clear();
  drawn_.clear();
  constexpr int kAnimator = Kinds::IndexOf<Animator>(), kMesh = Kinds::IndexOf<MeshRenderer>(),
                kLine = Kinds::IndexOf<LineRenderer>(),
                kParticles = Kinds::IndexOf<ParticleEffect>(),
                kLight = Kinds::IndexOf<DirectionalLight>();
  // Poses are gathered in a pass of their own, because a mesh can come before the Animator that
  // moves it. Other components of a known kind wait in drawn_, in component order.
  for (Component* c : scene.components()) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    const int kind = kinds_.Of(*c);
    if (kind < 0) continue;
    if (kind != kAnimator) {
      drawn_.emplace_back(kind, c);
      continue;
    }
    auto* anim = static_cast<Animator*>(c);
    Pose pose = PoseOf(*anim, now);
    if (pose.still()) continue;
    const Transform& t = anim->transform();
    posed_.emplace(&t, PosedWorld(pose, t.position(), t.rotation(), t.lossyScale()));
  }
  // Stays null until the first active light; later ones are passed over.
  const DirectionalLight* light = nullptr;
  const float tanY = std::tan(fovY * kDeg2Rad * 0.5f), tanX = tanY * aspect;
  // Secants of the half angles turn a sphere's radius into its sideways reach at the same depth:
  // at 45 degrees, a radius of 1 reaches 1.41 past the plane.
  const float secX = std::sqrt(1 + tanX * tanX), secY = std::sqrt(1 + tanY * tanY);
  for (auto [kind, c] : drawn_) {
    if (kind == kMesh) {
      auto* mr = static_cast<MeshRenderer*>(c);
      const Transform& t = mr->transform();
      Mat4 model = Compose(t.position(), t.rotation(), t.lossyScale()) *
                   Compose(mr->offset, mr->rotation, mr->size);
      // Posed objects carry their children with them; an animated child is
      // posed within its posed parent.
      if (!posed_.empty())
        for (const Transform* up = &t; up; up = up->parent())
          if (auto it = posed_.find(up); it != posed_.end()) model = it->second * model;
      // A sphere around the shape (every unit shape fits in radius 1) decides
      // whether it is in view at all and how many pixels it covers.
      Vec3 center{model.m[12], model.m[13], model.m[14]};
      // A column's length is the scale along that axis; the longest is taken, so scale (1, 3, 1)
      // gives 3.
      float radius = std::sqrt(std::fmax(
          model.m[0] * model.m[0] + model.m[1] * model.m[1] + model.m[2] * model.m[2],
          std::fmax(
              model.m[4] * model.m[4] + model.m[5] * model.m[5] + model.m[6] * model.m[6],
              model.m[8] * model.m[8] + model.m[9] * model.m[9] + model.m[10] * model.m[10])));
      if (mr->shape == Primitive::Plane) radius *= 0.75f;  // its corners, not 1
      Vec3 rel = center - eye;
      float depth = Dot(rel, view.forward);
      if (depth + radius < cam->nearClip || depth - radius > cam->farClip) continue;
      float sx = std::fabs(Dot(rel, view.right)), sy = std::fabs(Dot(rel, view.up));
      // A sphere is outside a side plane once its centre is a radius beyond it.
      if (sx > std::fmax(depth, 0.0f) * tanX + radius * secX ||
          sy > std::fmax(depth, 0.0f) * tanY + radius * secY)
        continue;
      // Radius on screen in window points; a centre at or behind the eye counts as huge and gets
      // level 0. With focal 300, radius 1 at depth 10 covers 30 points, level 1; at depth 30 it
      // covers 10, level 2.
      float px = depth > 0 ? radius * view.focal / depth : 1e9f;
      int level = px < kTinyBelowPoints ? 2 : px < kCoarseBelowPoints ? 1 : 0;
      Instance inst;
      std::copy(model.m, model.m + 16, inst.model);
      NormalMatrix(model, inst.normal);
      CopyColor(mr->color, inst.color);
      inst.unlit = mr->unlit ? 1.0f : 0.0f;
      Shape& s = shapes_[static_cast<size_t>(mr->shape) * kDetailLevels + level];
      (mr->color.a < 0.999f ? s.transparent : s.opaque).items.push_back(inst);
    } else if (kind == kLine) {
      auto* lr = static_cast<LineRenderer*>(c);
      AddRibbon(lr->positions, lr->width, lr->color, eye);
    } else if (kind == kParticles) {
      auto* pe = static_cast<ParticleEffect*>(c);
      EmitParticles(*pe, pe->transform().position(), now, particles_);
    } else if (kind == kLight && !light) {
      light = static_cast<DirectionalLight*>(c);
    }
  }
  // Added after the loop, so particles follow the ribbons in flat_ and blend over them.
  for (const Particle& p : particles_) AddBillboard(p, view.right, view.up);

  // Without a light the scene still reads: a default sun from above.
  Vec3 lightDir =
      light ? light->transform().forward().Normalized() : Vec3{0.3f, -1, 0.4f}.Normalized();
  Color lc = light ? light->color : Color::White();
  float li = light ? light->intensity : 1.0f;
  // Kept in 0..1 because the shader weighs diffuse light by 1 - ambient, which would turn negative
  // above 1.
  float ambient = light ? Clamp01(light->ambient) : 0.35f;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors z
  glDisable(GL_BLEND);
  UploadInstances();
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(uMeshViewProj_, 1, GL_FALSE, view.viewProj.m);
  glUniform3f(uLightDir_, lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(uLightColor_, lc.r * li, lc.g * li, lc.b * li);
  glUniform1f(uAmbient_, ambient);
  DrawShapes(false);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent shapes and flat triangles are still tested against the opaque depth but write none
  // of their own, so they do not hide one another.
  glDepthMask(GL_FALSE);
  DrawShapes(true);

  if (!flat_.empty()) {
    // Ribbons and billboards are single sheets with no closed back, so they are drawn whichever
    // way they wind.
    glDisable(GL_CULL_FACE);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(uFlatViewProj_, 1, GL_FALSE, view.viewProj.m);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat_.size() * sizeof(FlatVertex)),
                 flat_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat_.size()));
    ++drawCalls_;
  }
  // Leaves depth testing and culling off for what is drawn next; blending stays on.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return view;
}

}  // namespace hl
