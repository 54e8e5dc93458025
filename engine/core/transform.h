// Where a scene object sits: local position, rotation and scale relative to its parent, and the
// world values derived from them. Axes: +x right, +y up, +z forward; Euler angles in degrees
// applied z, then x, then y.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  // The parent's transform, or nullptr for a root.
  Transform* parent() const;

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& r) { localRotation_ = r; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 position() const;
  Quaternion rotation() const;
  // The product of the scales up the hierarchy; exact only without rotated, non-uniform parents.
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);

  Vector3 forward() const;
  Vector3 up() const;
  Vector3 right() const;
  // Turns so that forward points at the target and up leans towards worldUp.
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));
  void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;

  // Euler angles (degrees, z then x then y) to a rotation and back; angles come back in [0, 360).
  static Quaternion Euler(const Vector3& degrees);
  static Vector3 ToEuler(const Quaternion& rotation);

 private:
  // The world matrix as last computed, with what it was computed from: deep rigs ask for the same
  // ancestors' matrices many times a frame. It is used only when the local values match to the
  // bit and the parent is the same with the same matrix, so results are exactly as computed afresh.
  struct WorldCache {
    Matrix4x4 matrix{1.0f};
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    std::uint64_t stamp = 0;  // new whenever the matrix is recomputed
  };
  const WorldCache& CachedWorld() const;

  GameObject& owner_;
  mutable std::unique_ptr<WorldCache> cache_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
