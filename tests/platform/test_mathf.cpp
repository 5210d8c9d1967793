/*
 * Checks float, angle, vector and quaternion helpers against known values and against properties
 * that hold whatever the last digits are, such as not passing a target. Angles are in degrees.
 * Rotations are mostly compared by the angle between them, since two different quaternions can
 * mean the same turn. Where a helper has to return a value exactly, such as the target of a
 * finished move, the test uses EXPECT_EQ; computed results get a tolerance. Euler, AngleAxis,
 * LookRotation and SignedAngle share one set of axes and signs, and several tests check one of
 * them through another.
 */
#include "platform/mathf.h"

#include <cmath>

#include <gtest/gtest.h>

namespace hollowfen {
namespace {

using namespace mathf;

// With z ahead, y up and x to the right, cross(kUp, kForward) is kRight. The signs expected for
// yaw, pitch and roll rest on this choice.
constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 kRight(1.0f, 0.0f, 0.0f);

// A failure is reported at the lines in here and not at the caller, so the letter at least tells
// which component is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation (q and -q are the same).
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, float tolerance_deg = 0.01f) {
  // A NaN angle fails here as well, because no comparison with NaN is true.
  EXPECT_LT(Angle(actual, expected), tolerance_deg);
}

// A half goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The input
// 0.49999997 catches rounding done as floor(x + 0.5), because that sum already becomes 1.0 in
// float.
TEST(Mathf, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  for (const Case c : {Case{0.5f, 0},
                       {1.5f, 2},
                       {2.5f, 2},
                       {-0.5f, 0},
                       {-1.5f, -2},
                       {-2.5f, -2},
                       {12.5f, 12},
                       {13.5f, 14},
                       {0.49999997f, 0},
                       {2.6f, 3},
                       {-2.6f, -3},
                       {7.0f, 7}}) {
    EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    // A result of negative zero for -0.5 would pass, since it compares equal to 0.
    EXPECT_EQ(Round(c.in), static_cast<float>(c.out)) << c.in;
  }
  // The negative inputs tell floor from a plain cast, which cuts toward zero: -1.5 has to give -2
  // and not -1.
  for (const float f : {-1.5f, -0.5f, 0.0f, 0.99f, 3.0f}) EXPECT_EQ(FloorToInt(f), static_cast<int>(std::floor(f)));
}

TEST(Mathf, ScalarHelpers) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  // The factor is held to 0..1, so 2 stops at the end value and -1 at the start. InverseLerp
  // limits its result in the same way.
  EXPECT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would divide zero by zero; the result is 0 and not NaN.
  EXPECT_EQ(InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  // Floats near 1000 are about 6e-5 apart, so this value is two steps away from 1000, and a fixed
  // tolerance of 1e-6 would reject it.
  EXPECT_TRUE(Approximately(1000.0f, 1000.0001f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_EQ(Repeat(370.0f, 360.0f), 10.0f);
  // Wraps upwards, -90 + 360 = 270, where fmod would keep the minus sign.
  EXPECT_EQ(Repeat(-90.0f, 360.0f), 270.0f);
  EXPECT_EQ(Repeat(-1e-8f, 360.0f), 0.0f);  // would be 360 after rounding
}

TEST(Mathf, MoveTowardsLandsExactly) {
  struct Case {
    float current, target, max_delta, out;
  };
  for (const Case c : {Case{0.0f, 10.0f, 3.0f, 3.0f},
                       {0.0f, -10.0f, 3.0f, -3.0f},
                       {9.0f, 10.0f, 3.0f, 10.0f},
                       {10.0f, 10.0f, 3.0f, 10.0f},
                       {0.0f, 0.1f, 0.1f, 0.1f}}) {
    // The comparison is exact: once the gap is no larger than max_delta the target itself comes
    // back. From 9 toward 10 with 3 allowed gives 10 and not 12, so a loop that waits for equality
    // can end.
    EXPECT_EQ(MoveTowards(c.current, c.target, c.max_delta), c.out) << c.current << " -> " << c.target;
  }
  // The distance is 5, so a step of 1 covers a fifth of (3, 4, 0).
  ExpectNear(MoveTowards(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), 1.0f), {0.6f, 0.8f, 0.0f});
  EXPECT_EQ(MoveTowards(glm::vec3(1.0f), glm::vec3(1.5f, 1.0f, 1.0f), 1.0f), glm::vec3(1.5f, 1.0f, 1.0f));
  // There is no direction to move in, and normalising the zero difference would give NaN.
  EXPECT_EQ(MoveTowards(glm::vec3(2.0f), glm::vec3(2.0f), 0.0f), glm::vec3(2.0f));
}

TEST(Mathf, AnglesTakeTheShortWay) {
  // The difference is wrapped to the shorter side: 10 - 350 = -340 becomes 20, and 350 - 10 = 340
  // becomes -20. Exactly half a turn stays at +180.
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // The gap of 20 is within the 30 allowed, so the result is the target's own value, 10, and not
  // 370.
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(10.0f, 340.0f, 5.0f), 5.0f);
}

TEST(Mathf, EulerFollowsTheAxisConvention) {
  ExpectNear(Euler({0.0f, 90.0f, 0.0f}) * kForward, kRight);  // yaw right
  ExpectNear(Euler({90.0f, 0.0f, 0.0f}) * kForward, -kUp);    // pitch down
  ExpectNear(Euler({0.0f, 0.0f, 90.0f}) * kRight, kUp);       // roll
  // z first, then x, then y.
  const glm::quat q = Euler({30.0f, 60.0f, 45.0f});
  // A quaternion product applies its rightmost factor first, so the z turn stands last.
  ExpectSameRotation(q, AngleAxis(60.0f, kUp) * AngleAxis(30.0f, kRight) * AngleAxis(45.0f, kForward));
}

TEST(Mathf, EulerAnglesRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0},   {10, 20, 30},   {-30, 45, 0},   {80, 300, 170},
                             {0, 359, 0}, {-89, 12, -40}, {45, -180, 90}, {5, 0, 355}};
  for (const glm::vec3& degrees : cases) {
    // Many angle triples describe one rotation, so the rotations are compared, and the numbers
    // only have to lie from 0 up to but not including 360. A pitch of -30 comes back as 330.
    const glm::vec3 angles = EulerAngles(Euler(degrees));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(angles[i], 0.0f);
      EXPECT_LT(angles[i], 360.0f);
    }
    ExpectSameRotation(Euler(angles), Euler(degrees));
  }
  ExpectNear(EulerAngles(Euler({-30.0f, 45.0f, 10.0f})), {330.0f, 45.0f, 10.0f}, 1e-3f);
  // Gimbal lock: still the same rotation, with the roll folded into the yaw.
  const glm::vec3 locked = EulerAngles(Euler({90.0f, 30.0f, 20.0f}));
  // At a pitch of 90 degrees yaw and roll turn about the same line, and only their difference
  // counts: yaw 30 with roll 20 is the same rotation as yaw 10 with roll 0.
  EXPECT_NEAR(locked.z, 0.0f, 1e-3f);
  // The tolerance is wider here because small float errors grow into larger angle errors near a
  // pitch of 90.
  ExpectSameRotation(Euler(locked), Euler({90.0f, 30.0f, 20.0f}), 0.05f);
}

TEST(Mathf, LookRotationFacesForwardAndKeepsUp) {
  const glm::vec3 forwards[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -5}, {1, 2, 3}, {-4, -1, 0.5f}};
  for (const glm::vec3& f : forwards) {
    const glm::quat q = LookRotation(f);
    // The length of the input must not matter: (0, 0, -5) has to face the same way as (0, 0, -1).
    ExpectNear(q * kForward, glm::normalize(f));
    const glm::vec3 up = q * kUp;
    EXPECT_NEAR(glm::dot(up, glm::normalize(f)), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);                     // the up stays on the upper side
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);  // no roll: the right stays level
  }
  ExpectSameRotation(LookRotation(kRight), Euler({0.0f, 90.0f, 0.0f}));
  // The second argument says where up should point. Tipping the up from +y over to +x is a roll of
  // -90.
  ExpectSameRotation(LookRotation(kForward, kRight), Euler({0.0f, 0.0f, -90.0f}));
  // A zero vector has no direction to face, so the result is the identity. The glm constructor
  // takes w first.
  EXPECT_EQ(LookRotation(glm::vec3(0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(Mathf, LookRotationStraightUpOrDown) {
  for (const glm::vec3& f : {kUp, -kUp, glm::vec3(0.0f, 7.0f, 0.0f)}) {
    // These directions are parallel to the up axis, so a right axis made from their cross product
    // would be zero, and normalising it would give NaN.
    const glm::quat q = LookRotation(f);
    ExpectNear(q * kForward, glm::normalize(f));
    EXPECT_FALSE(std::isnan(q.w));
  }
  // Straight up or down turns by the shortest arc about the right axis: the head tips back or forward.
  ExpectNear(LookRotation(kUp) * kUp, -kForward);
  ExpectNear(LookRotation(-kUp) * kUp, kForward);
}

TEST(Mathf, RotateTowardsStepsAndStopsOnTarget) {
  const glm::quat from = Euler({0.0f, 0.0f, 0.0f});
  const glm::quat to = Euler({0.0f, 90.0f, 0.0f});
  glm::quat q = from;
  int steps = 0;
  // The exact comparison can end the loop only because the last step returns the target itself;
  // the limit of 100 keeps a failing version from running forever.
  while (q != to && steps < 100) {
    const glm::quat next = RotateTowards(q, to, 20.0f);
    EXPECT_LE(Angle(q, next), 20.0f + 1e-3f);
    q = next;
    ++steps;
  }
  EXPECT_EQ(steps, 5);  // 20, 40, 60, 80, then exactly on 90
  // Start and target are equal, so there is no angle to divide the step by.
  EXPECT_EQ(RotateTowards(to, to, 5.0f), to);
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30.0f), from), 30.0f, 1e-3f);
  // Takes the short way even when the target is stored with the opposite sign.
  EXPECT_NEAR(Angle(RotateTowards(from, -to, 30.0f), from), 30.0f, 1e-3f);
}

TEST(Mathf, AnglesBetweenRotationsAndVectors) {
  EXPECT_NEAR(Angle(Euler({0, 10, 0}), Euler({0, 70, 0})), 60.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler({0, 0, 0}), Euler({0, 270, 0})), 90.0f, 1e-3f);
  // Guards the accuracy for tiny angles. The cosine of half of 0.01 degrees rounds to 1.0 in
  // float, so an acos of the dot product would give 0 and miss this tolerance.
  EXPECT_NEAR(Angle(Euler({0, 5, 0}), Euler({0, 5.01f, 0})), 0.01f, 2e-3f);
  EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(kForward, -2.0f * kForward), 180.0f, 1e-4f);
  // A zero vector has no angle to measure; the answer is 0 and not NaN.
  EXPECT_EQ(Angle(glm::vec3(0.0f), kRight), 0.0f);
  // Positive is the turn that AngleAxis makes about the same axis, here from ahead to the right.
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
  const float signed_angle = SignedAngle(kForward, glm::vec3(-1, 0, 1), kUp);
  // Turning by the signed angle, about -45 here, has to land on the second vector, which ties the
  // sign to the one AngleAxis uses.
  ExpectNear(AngleAxis(signed_angle, kUp) * kForward, glm::normalize(glm::vec3(-1, 0, 1)));
}

TEST(Mathf, SlerpInterpolatesAndClamps) {
  const glm::quat a = Euler({0, 0, 0});
  const glm::quat b = Euler({0, 80, 0});
  ExpectSameRotation(Slerp(a, b, 0.25f), Euler({0, 20, 0}));
  ExpectSameRotation(Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Slerp(a, b, -1.0f), a);
  // -b is the same rotation as b, so halfway is still 40 degrees. Blending the raw components
  // would go the long way, through 280 degrees.
  ExpectSameRotation(Slerp(a, -b, 0.5f), Euler({0, 40, 0}));

  // Direction and length are blended separately: 45 degrees between the two, and a length of 2
  // between 1 and 3.
  ExpectNear(Slerp(kForward, 3.0f * kRight, 0.5f), 2.0f * glm::normalize(glm::vec3(1, 0, 1)));
  ExpectNear(Slerp(kForward, kRight, 5.0f), kRight);
  const glm::vec3 halfway = Slerp(kForward, -kForward, 0.5f);  // opposite: any perpendicular
  EXPECT_NEAR(glm::length(halfway), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(halfway, kForward), 0.0f, 1e-5f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    float start, target, velocity, smooth_time, dt;
  };
  // A high speed toward the target (a follow target that just stopped) would carry
  // the spring past it without the overshoot stop.
  for (const Case c : {Case{0.0f, 10.0f, 0.0f, 0.3f, 1.0f / 60.0f},
                       {5.0f, -2.0f, 0.0f, 0.1f, 0.05f},
                       {0.0f, 1.0f, 0.0f, 0.5f, 1.0f},
                       {0.0f, 1.0f, 50.0f, 0.3f, 0.1f},
                       {0.0f, -1.0f, -50.0f, 0.3f, 0.02f}}) {
    float x = c.start, velocity = c.velocity;
    for (int i = 0; i < 2000; ++i) {
      // The speed lives in the caller's variable, and the same one is passed at each step so that
      // the motion carries on.
      const float next = SmoothDamp(x, c.target, velocity, c.smooth_time, c.dt);
      // Both factors have the same sign while the value is on its starting side, and the product
      // is 0 on the target. From 5 toward -2, a value of 1 gives -3 * -7 = 21; a value of -3 would
      // give 1 * -7 and fail.
      ASSERT_GE((c.target - next) * (c.target - c.start), 0.0f) << "passed the target at step " << i;
      x = next;
    }
    EXPECT_NEAR(x, c.target, 1e-3f);
  }
  float velocity = 0.0f;
  const float limited = SmoothDamp(0.0f, 100.0f, velocity, 0.5f, 0.1f, 2.0f);
  EXPECT_GT(limited, 0.0f);
  EXPECT_LE(limited, 2.0f * 0.1f + 1e-4f);  // no faster than max_speed
  // A time step of zero returns the current value unchanged.
  EXPECT_EQ(SmoothDamp(3.0f, 5.0f, velocity, 0.5f, 0.0f), 3.0f);

  // The starting velocity is ten times the goal vector, so it points straight at the goal and is
  // fast enough to overshoot.
  glm::vec3 p(0.0f), v(40.0f, -20.0f, 10.0f);
  const glm::vec3 goal(4.0f, -2.0f, 1.0f);
  for (int i = 0; i < 600; ++i) {
    p = SmoothDamp(p, goal, v, 0.2f, 1.0f / 60.0f);
    // The vector form of the same check: the start is the origin, so the product turns negative
    // once the point is beyond the goal. The small margin allows for rounding.
    ASSERT_GE(glm::dot(goal - p, goal), -1e-5f);
  }
  ExpectNear(p, goal, 1e-3f);
}

TEST(Mathf, ProjectionAndDistance) {
  ExpectNear(ProjectOnPlane({1, 2, 3}, kUp), {1, 0, 3});
  // The normal need not have unit length: five times the up axis gives the same projection.
  ExpectNear(ProjectOnPlane({1, 2, 3}, 5.0f * kUp), {1, 0, 3});
  // A zero normal describes no plane, so the vector comes back unchanged instead of being divided
  // by zero.
  ExpectNear(ProjectOnPlane({1, 2, 3}, glm::vec3(0.0f)), {1, 2, 3});
  EXPECT_FLOAT_EQ(Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
}

}  // namespace
}  // namespace hollowfen
