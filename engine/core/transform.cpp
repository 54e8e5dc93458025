/*
 * Derives world placement from local position, rotation and scale by walking up the parents, and
 * converts world values given to the setters back into the parent's space. Points go through a
 * matrix cached per transform, which is checked against its inputs on each read, so the setters
 * need not mark anything stale. Rotation and scale are combined directly up the chain, without the
 * matrix.
 */
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {
namespace {

float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle such as -1e-6 becomes exactly 360 when 360 is added in float, and has to
  // come back as 0 to stay below 360.
  return a >= 360.0f ? 0.0f : a;
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Quaternion Transform::Euler(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Vector3 Transform::ToEuler(const Quaternion& rotation) {
  // The rotation matrix of y * x * z has -sin(x) in row 1, column 2 (glm indexes column first).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the entry slightly past 1, where asin would return NaN.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: y and z turn about the same axis, so z is taken as 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  const Vector3 d = glm::degrees(Vector3(x, y, z));
  return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

Vector3 Transform::localEulerAngles() const {
  return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  localRotation_ = Euler(degrees);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  return CachedWorld().matrix;
}

// The parent is brought up to date first. A change in an ancestor gives its matrix a new stamp, so
// the matrices below it fail the stamp test in turn and are rebuilt on their next read.
const Transform::WorldCache& Transform::CachedWorld() const {
  const Transform* p = parent();
  const WorldCache* up = p ? &p->CachedWorld() : nullptr;
  const std::uint64_t parentStamp = up ? up->stamp : 0;
  if (cache_ && cache_->parent == p && cache_->parentStamp == parentStamp &&
      SameBits(cache_->position, localPosition_) && SameBits(cache_->rotation, localRotation_) &&
      SameBits(cache_->scale, localScale_))
    return *cache_;
  if (!cache_) cache_ = std::make_unique<WorldCache>();
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
  cache_->matrix = up ? up->matrix * local : local;
  cache_->position = localPosition_;
  cache_->rotation = localRotation_;
  cache_->scale = localScale_;
  cache_->parent = p;
  cache_->parentStamp = parentStamp;
  // One counter serves all transforms and hands out 1 first, so two computed matrices do not share
  // a stamp and 0 stays free to mean no parent.
  static std::uint64_t lastStamp = 0;
  cache_->stamp = ++lastStamp;
  return *cache_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
  const Transform* par = parent();
  localPosition_ = par ? par->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const Quaternion& r) {
  const Transform* par = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = par ? glm::normalize(glm::inverse(par->rotation()) * r) : r;
}

Vector3 Transform::eulerAngles() const {
  return ToEuler(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
  SetRotation(Euler(degrees));
}

Vector3 Transform::forward() const {
  return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::up() const {
  return rotation() * Vector3(0, 1, 0);
}
Vector3 Transform::right() const {
  return rotation() * Vector3(1, 0, 0);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  // A target at the transform's own position gives no direction, and normalizing it would yield
  // NaN, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  const Vector3 f = glm::normalize(dir);
  Vector3 r = glm::cross(worldUp, f);
  // With the target straight above and worldUp (0, 1, 0) the first cross product vanishes; this
  // one gives (-1, 0, 0).
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);  // up parallel to the view
  // Reached when worldUp and the view both lie along z, which makes the second cross product
  // vanish too.
  if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

}  // namespace engine
