#include "engine/scene.h"

#include <algorithm>
#include <atomic>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render/camera.h"

namespace hl {

namespace {
std::atomic<uint64_t> gScenesMade{0};
}

Scene::Scene(Engine& engine, int index) : engine_(&engine), index_(index), serial_(++gScenesMade) {}

Scene::~Scene() {
  // Every hook runs while every object still exists, then everything goes.
  for (Component* c : components_) {
    if (c->destroyed_ || !c->created_) continue;
    if (c->isActiveAndEnabled()) c->OnDisable();
  }
  for (Component* c : components_) {
    if (!c->created_) continue;
    c->OnDestroy();
    engine_->routines.StopAll(c);
  }
  components_.clear();
  physicsStep_.clear();
  frame_.clear();
  cameras_.clear();
  objects_.clear();
  systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name == name) return o.get();
  return nullptr;
}

void Scene::Register(Component* c) {
  components_.push_back(c);
  c->order_ = nextOrder_++;
  c->hooks_ = c->Hooks();
  if (c->hooks_ & kHookPhysicsStep) physicsStep_.push_back(c);
  if (c->hooks_ & kHookFrame) frame_.push_back(c);
  // Chain links are made by the thousand: the cast is worked out once per class.
  if (Camera* camera = detail::ComponentAs<Camera>(c)) cameras_.push_back(camera);
}

void Scene::QueueCreate(Component* c) {
  if (building_ > 0) {
    createQueue_.push_back(c);
    return;
  }
  if (c->created_ || c->destroyed()) return;
  Create(c);
}

void Scene::Create(Component* c) {
  c->created_ = true;
  c->OnCreate();
  if (!c->destroyed() && c->isActiveAndEnabled()) {
    c->OnEnable();
    QueueStart(c);
  }
}

void Scene::EndBuild() {
  if (--building_ > 0) return;
  RunCreates();
}

void Scene::RunCreates() {
  for (size_t i = 0; i < createQueue_.size(); ++i) {
    Component* c = createQueue_[i];
    if (c->created_ || c->destroyed() || !c->gameObject().activeInHierarchy()) continue;
    Create(c);
  }
  createQueue_.clear();
}

void Scene::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (c->started_ || c->destroyed() || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

void Scene::MarkDestroyed(GameObject& obj) {
  if (obj.destroyed_) return;
  obj.destroyed_ = true;
  anyDestroyed_ = true;
  markedObjects_.push_back(&obj);
  for (auto& c : obj.components_) engine_->routines.StopAll(c.get());
  for (Transform* child : obj.transform().children()) MarkDestroyed(child->gameObject());
}

void Scene::MarkDestroyed(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  anyDestroyed_ = true;
  destroyQueue_.push_back(&c);
  engine_->routines.StopAll(&c);
}

bool Scene::FlushDestroyed() {
  if (!anyDestroyed_) return false;
  // Only what was marked is visited; its release hooks run in creation order,
  // as a walk over every component would run them. Release hooks may destroy
  // more: repeat until nothing new is marked.
  auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  for (int pass = 0; anyDestroyed_ && pass < 16; ++pass) {
    anyDestroyed_ = false;
    dying_.clear();
    for (GameObject* o : markedObjects_)
      for (auto& c : o->components_) dying_.push_back(c.get());
    dying_.insert(dying_.end(), destroyQueue_.begin(), destroyQueue_.end());
    std::sort(dying_.begin(), dying_.end(), byOrder);
    dying_.erase(std::unique(dying_.begin(), dying_.end()), dying_.end());
    for (Component* c : dying_) {
      if (c->released_) continue;
      c->released_ = true;
      if (!c->created_) continue;
      // Its object's activity decides whether it counted as enabled.
      if (c->enabled_ && c->gameObject().activeInHierarchy()) c->OnDisable();
      c->OnDestroy();
      engine_->routines.StopAll(c);
    }
    if (anyDestroyed_) continue;  // newly marked ones run their hooks first

    // Every marked component has been released by now, and only those.
    unsigned hooks = 0;
    for (Component* c : dying_) hooks |= c->hooks_;
    auto gone = [](const Component* c) { return c->released_; };
    auto purge = [&](std::vector<Component*>& q) {
      q.erase(std::remove_if(q.begin(), q.end(), gone), q.end());
    };
    // The scene's lists keep creation order, and what dies is mostly what was
    // made last (chain links): each list is compacted from the first place a
    // dying component could hold, not from its start.
    auto purgeFrom = [&](std::vector<Component*>& q) {
      auto from = std::lower_bound(q.begin(), q.end(), dying_.front(), byOrder);
      q.erase(std::remove_if(from, q.end(), gone), q.end());
    };
    if (!dying_.empty()) {  // objects without components may be all that died
      purgeFrom(components_);
      if (hooks & kHookPhysicsStep) purgeFrom(physicsStep_);
      if (hooks & kHookFrame) purgeFrom(frame_);
    }
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(), gone), cameras_.end());
    purge(createQueue_);
    purge(startQueue_);
    // Single components destroyed on living objects.
    for (Component* c : destroyQueue_) {
      GameObject& o = c->gameObject();
      if (o.destroyed_) continue;
      auto& list = o.components_;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                 list.end());
    }
    destroyQueue_.clear();
    // Detach dying objects from living parents, then free them.
    for (GameObject* o : markedObjects_) {
      Transform* p = o->transform().parent();
      if (p && !p->gameObject().destroyed_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
      }
    }
    markedObjects_.clear();
    dying_.clear();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
        objects_.end());
  }
  return true;
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeKept() {
  std::vector<std::unique_ptr<GameObject>> kept;
  auto keep = [](const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
      if (t->gameObject().keepOnLoad_) return !o.destroyed_;
    return false;
  };
  for (auto& o : objects_)
    if (keep(*o)) kept.push_back(std::move(o));
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (auto& o : kept)
    for (auto& c : o->components_) {
      for (std::vector<Component*>* list : {&components_, &physicsStep_, &frame_})
        list->erase(std::remove(list->begin(), list->end(), c.get()), list->end());
      cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c.get()), cameras_.end());
      startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c.get()),
                        startQueue_.end());
    }
  return kept;
}

void Scene::AdoptKept(std::unique_ptr<GameObject> obj) {
  obj->scene_ = this;
  for (auto& c : obj->components_) {
    Register(c.get());
    if (c->created_ && !c->started_) startQueue_.push_back(c.get());
  }
  objects_.push_back(std::move(obj));
}

}  // namespace hl
