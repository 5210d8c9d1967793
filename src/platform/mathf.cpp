/*
 * Scalar, vector and quaternion maths on top of glm, taking and returning angles in degrees and
 * using radians only inside. Small helpers carry the rest: Clamp01 bounds the blends, Repeat feeds
 * DeltaAngle and through it MoveTowardsAngle, and Angle gives RotateTowards its step. Several
 * functions answer zero-length vectors with a fixed result instead of dividing by zero. Nothing is
 * stored between calls; SmoothDamp keeps its motion in the caller's velocity, which must be passed
 * back on the next call.
 */
#include "platform/mathf.h"

#include <algorithm>
#include <cfloat>
#include <numbers>

namespace hollowfen::mathf {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Degrees into [0, 360), with -0 and float wrap-around (359.99999 + 360) folded to 0.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its dividend, so -90 arrives as -90 and becomes 270.
  if (wrapped < 0.0f) wrapped += 360.0f;
  if (wrapped >= 360.0f || wrapped == 0.0f) return 0.0f;
  return wrapped;
}

glm::vec3 AnyPerpendicular(const glm::vec3& unit) {
  glm::vec3 axis = glm::cross(unit, glm::vec3(1.0f, 0.0f, 0.0f));
  // A unit vector almost along x leaves a cross product too short to normalise, so y serves
  // instead.
  if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(unit, glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::normalize(axis);
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));  // glm takes the shorter way
}

}  // namespace

float Round(float value) { return std::nearbyint(value); }

int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

// The cast alone truncates towards zero; floor first makes -0.5 give -1. The result must fit in an
// int.
int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }

float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 2.5 gives 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, about 0.001 near 1000. The tiny floor lets 0
  // match 0 under the strict comparison below.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * FLT_TRUE_MIN);
  return std::fabs(b - a) < tolerance;
}

float Repeat(float t, float length) {
  // floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives 330.
  const float wrapped = t - std::floor(t / length) * length;
  if (wrapped < 0.0f || wrapped >= length) return 0.0f;
  return wrapped;
}

float MoveTowards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float max_delta) {
  const glm::vec3 offset = target - current;
  const float distance = glm::length(offset);
  // The zero test matters when max_delta is negative, since the division below would otherwise be
  // by zero.
  if (distance <= max_delta || distance == 0.0f) return target;
  return current + offset / distance * max_delta;
}

float DeltaAngle(float current, float target) {
  // The result lies in (-180, 180]: from 350 to 10 gives 20, from 10 to 350 gives 340 and then
  // -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float max_delta) {
  const float delta = DeltaAngle(current, target);
  if (-max_delta < delta && delta < max_delta) return target;
  // The result is not wrapped: 350 towards 10 by 15 gives 365.
  return MoveTowards(current, current + delta, max_delta);
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const float length = glm::length(axis);
  if (length == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(degrees * kDegToRad, axis / length);
}

glm::quat Euler(const glm::vec3& degrees) {
  // The unit axes need no normalising (AngleAxis would divide by a length of 1).
  const glm::quat qx = glm::angleAxis(degrees.x * kDegToRad, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat qy = glm::angleAxis(degrees.y * kDegToRad, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat qz = glm::angleAxis(degrees.z * kDegToRad, glm::vec3(0.0f, 0.0f, 1.0f));
  // Applied to a vector this turns about z first, then x, then y; EulerAngles relies on the same
  // order.
  return qy * qx * qz;
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
  // For R = Ry * Rx * Rz: column 2 is (cx*sy, -sx, cx*cy), row 1 is (cx*sz, cx*cz, -sx).
  // glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float sin_x = -m[2][1];
  // The root is never negative, so x stays within -90 to 90 before wrapping: Euler angles (100, 0,
  // 0) come back as (80, 180, 180).
  const float cos_x = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  const float x = std::atan2(sin_x, cos_x);
  float y = 0.0f;
  float z = 0.0f;
  // cos x scales both arguments of each atan2 below, so near zero they would be mostly rounding
  // noise.
  if (cos_x > 1e-4f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only y -+ z is defined; fold it all into y. Column 0 is (cos y, 0, -sin y).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const float from_length = glm::length(from);
  const float to_length = glm::length(to);
  if (from_length == 0.0f || to_length == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 a = from / from_length;
  const glm::vec3 b = to / to_length;
  const float cosine = glm::dot(a, b);
  if (cosine >= 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Opposite directions have no usable cross product, so this makes a half turn about any
  // perpendicular.
  if (cosine <= -1.0f + 1e-6f) return glm::angleAxis(kPi, AnyPerpendicular(a));
  // Half-angle quaternion without trigonometry: (1 + cos, sin * axis), normalised.
  const glm::vec3 axis = glm::cross(a, b);
  // At 90 degrees this is (1, axis) before normalising and (0.707, 0.707 * axis) after, the cosine
  // and sine of 45.
  return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float forward_length = glm::length(forward);
  if (forward_length == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = forward / forward_length;
  const float up_length = glm::length(up);
  const glm::vec3 right = up_length == 0.0f ? glm::vec3(0.0f) : glm::cross(up / up_length, f);
  // Reached when up is zero or runs along forward; roll then follows from the shortest turn of +z
  // onto f.
  if (glm::dot(right, right) < 1e-10f) return FromToRotation(glm::vec3(0.0f, 0.0f, 1.0f), f);
  const glm::vec3 r = glm::normalize(right);
  // This operand order makes r x u equal f, so the matrix is a proper rotation, as quat_cast
  // needs.
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // atan2 keeps precision for small angles, where acos(dot) does not.
  const glm::quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float sine = glm::length(glm::vec3(d.x, d.y, d.z));
  // q and -q are the same rotation; fabs picks the shorter turn, keeping the result within 0 to
  // 180.
  return 2.0f * std::atan2(sine, std::fabs(d.w)) * kRadToDeg;
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
  // Both arguments scale with the two lengths, so neither vector needs normalising.
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float angle = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float max_degrees) {
  const float angle = Angle(from, to);
  if (angle <= max_degrees || angle == 0.0f) return to;
  // With 90 degrees to go and 30 allowed, t is 1/3.
  return SlerpUnclamped(from, to, max_degrees / angle);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  t = Clamp01(t);
  const float a_length = glm::length(a);
  const float b_length = glm::length(b);
  if (a_length < 1e-6f || b_length < 1e-6f) return Lerp(a, b, t);
  const glm::vec3 da = a / a_length;
  const glm::vec3 db = b / b_length;
  const float cosine = glm::dot(da, db);
  // Nearly parallel directions give no axis to turn about, and a straight blend is close enough to
  // the arc.
  if (cosine >= 1.0f - 1e-6f) return Lerp(a, b, t);
  const glm::vec3 axis = cosine <= -1.0f + 1e-6f ? AnyPerpendicular(da) : glm::normalize(glm::cross(da, db));
  const float angle = std::acos(Clamp(cosine, -1.0f, 1.0f));
  const glm::vec3 direction = glm::angleAxis(angle * t, axis) * da;
  // Length is blended apart from direction: 2 to 4 at t 0.5 gives 3.
  return direction * (a_length + (b_length - a_length) * t);
}

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
  // Written as a negation so that a NaN dt also leaves the value and velocity untouched.
  if (!(dt > 0.0f)) return current;
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  // Approximates exp(-x): at x = 1 it gives 0.3683 against 0.3679.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float max_change = max_speed * smooth_time;
  const float change = Clamp(current - target, -max_change, max_change);
  const float limited_target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  // From 0 to 10 at rest, with smooth_time 1, dt 0.5 and no speed limit reached, change and temp
  // are both -10, so output is 10 - 20 * 0.3683, about 2.63, and velocity about 7.37.
  float output = limited_target + (change + temp) * decay;
  // The approximation can step past the goal; stop on it instead.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    velocity = 0.0f;
  }
  return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smooth_time,
                     float dt, float max_speed) {
  if (!(dt > 0.0f)) return current;
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 goal = target;
  const float max_change = max_speed * smooth_time;
  glm::vec3 change = current - target;
  const float distance_sq = glm::dot(change, change);
  // Shortens the whole vector, not each axis, so the speed limit keeps the direction.
  if (distance_sq > max_change * max_change) change *= max_change / std::sqrt(distance_sq);
  const glm::vec3 limited_target = current - change;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = limited_target + (change + temp) * decay;
  // A positive dot product means output lies beyond the goal as seen from current.
  if (glm::dot(goal - current, output - goal) > 0.0f) {
    output = goal;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& normal) {
  const float length_sq = glm::dot(normal, normal);
  if (length_sq < 1e-12f) return vector;
  // Dividing by the squared length means the normal need not be a unit vector.
  return vector - normal * (glm::dot(vector, normal) / length_sq);
}

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

}  // namespace hollowfen::mathf
