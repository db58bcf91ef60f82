#pragma once
// Walks its object over the scene's nav mesh to a destination, on the frame
// tick: it speeds up by `acceleration`, slows down to arrive, stops within
// `stoppingDistance`, and turns the object about the vertical axis towards
// where it walks at `angularSpeed`. The object keeps its own height above the
// mesh's floor. A dynamic Rigidbody on the same object is fine: the agent
// writes the transform and physics then pushes the body out of what it hit;
// if something else moves the object (a push, a drag, a teleport) the agent
// plans again from where the object now is.
//
// Off and on: disabling the agent (or its object) drops its path and its
// speed, so a re-enabled agent stands still until it is given a destination;
// the last destination stays readable. A disabled agent leaves its object
// alone.
//
// Bad input: a destination that is not within reach of the mesh, or an agent
// that stands off the mesh, makes SetDestination return false; the agent
// then has no path and stays where it is (isOnNavMesh tells which).
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/nav/nav_mesh.h"

namespace hl {

class NavMeshAgent : public Component {
 public:
  HL_COMPONENT(NavMeshAgent)
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  float speed = 3.5f;          // units per second
  float acceleration = 8;      // units per second squared
  float angularSpeed = 120;    // degrees per second
  float stoppingDistance = 0;  // arrives this far from the destination

  // Plans a path from where the object stands. A destination that cannot be
  // reached (across water) leads to the reachable point nearest to it.
  bool SetDestination(Vec3 target);
  // The last destination given, as placed on the mesh; the object's position
  // before any.
  Vec3 destination() const;
  bool hasPath() const { return !corners_.empty(); }
  // Along the path to its end; 0 without a path.
  float remainingDistance() const;
  bool isOnNavMesh() const;
  Vec3 velocity() const { return velocity_; }
  // Moves the object to the mesh point nearest `position` (keeping
  // `position`'s height) and drops the path; false, and no move, off the mesh.
  bool Warp(Vec3 position);
  void ResetPath();

 private:
  NavMesh* Mesh() const;
  bool Plan(const NavPlace& from);
  float Reach() const;
  // Where the object stands on the mesh; the polygon it last walked onto
  // goes along as the search's hint.
  bool LocateSelf(Vec3 pos, NavPlace& here);
  // Drops the places kept from a mesh that has been baked again since.
  void CheckBake();

  std::vector<Vec3> corners_;  // still to visit, the destination last
  Vec3 destination_;
  bool hasDestination_ = false;
  float currentSpeed_ = 0;
  Vec3 velocity_;
  Vec3 placed_;  // where this agent last put its object
  bool placedValid_ = false;
  NavPlace target_;                  // destination_ as the path search places it
  uint64_t lastPolygon_ = 0;         // where its last step ended, as a hint
  uint64_t placesBake_ = 0;          // the bake (NavMesh::bake) target_ belongs to
  mutable NavMesh* mesh_ = nullptr;  // the System<NavMesh> of the scene numbered meshScene_
  mutable uint64_t meshScene_ = 0;
};

}  // namespace hl
