#pragma once
// Math helpers on glm. Convention: x right, y up, z forward; a rotation q faces
// q * (0, 0, 1) and keeps q * (0, 1, 0) as its up. Positive angles about an axis
// turn the way glm's angleAxis does (90 degrees about +y takes +z to +x: a right
// turn). All angles here are in degrees.
//
// Rounding: game arithmetic rounds to the nearest integer with halves to even,
// through Round / RoundToInt only (std::nearbyint in the default rounding mode).
// Never use std::round or std::lround for it: they round halves away from zero
// (2.5 -> 3 where the rules want 2).
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hollowfen::mathf {

float Round(float value);     // halves to even; -0.5 gives -0 (equal to 0)
int RoundToInt(float value);  // halves to even
int FloorToInt(float value);

float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float a, float b, float t);                            // t clamped to [0, 1]
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float value);                 // clamped; 0 when a == b
// Equal within a relative tolerance of 1e-6 (near zero: only a few denormals).
bool Approximately(float a, float b);
// t wrapped into [0, length), for length > 0.
float Repeat(float t, float length);

// Steps toward the target by at most max_delta, landing on it exactly.
float MoveTowards(float current, float target, float max_delta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float max_delta);
// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// MoveTowards along the shorter way round. Lands on `target` itself once within
// reach; the steps before may leave [0, 360) (350 toward 10 gives 360 first).
float MoveTowardsAngle(float current, float target, float max_delta);

// Rotation by z, then x, then y (q = qY * qX * qZ), angles in degrees.
glm::quat Euler(const glm::vec3& degrees);
// The inverse of Euler, each angle in [0, 360). At x = +-90 (gimbal lock) z is 0.
glm::vec3 EulerAngles(const glm::quat& rotation);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);  // identity for a zero axis
// The shortest-arc rotation taking direction `from` to direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// A rotation facing `forward` (normalised) with its up as close to `up` as
// possible. Identity for a zero forward; when forward is parallel to up, the
// shortest-arc rotation from +z to forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
// Turns from `from` toward `to` by at most max_degrees, landing on `to` exactly.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float max_degrees);
float Angle(const glm::quat& a, const glm::quat& b);  // in [0, 180]
float Angle(const glm::vec3& a, const glm::vec3& b);  // in [0, 180]; 0 if either is zero
// Angle from `from` to `to`, positive when turning about `axis` by that angle
// takes one toward the other (AngleAxis(SignedAngle(f, t, a), a) * f ~ t).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // shortest way, t clamped
// Direction turns on the great circle, length interpolates linearly; t clamped.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

// Critically damped follow (the polynomial approximation of exp with 0.48 and
// 0.235 terms). Never passes the target; speed limited to max_speed.
// A non-positive dt changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed = INFINITY);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smooth_time,
                     float dt, float max_speed = INFINITY);

glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& normal);  // vector for a zero normal
float Distance(const glm::vec3& a, const glm::vec3& b);

}  // namespace hollowfen::mathf
