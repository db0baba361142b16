#pragma once
// Two measures of the race that the car, its chase camera and the traffic must agree on.

// World units per second per unit of speed. Speeds are kept in the race's own units (what the speed
// dial shows, 50 at the start); positions along the road in world units.
inline constexpr float kSpeedFactor = 3.23f;

// How far the chase camera stays behind the player's car (plus the car's extraCameraDistance): the
// nearest at low speed, the farthest at top speed. A continue also puts the car back on the road the
// nearest distance ahead of the camera.
inline constexpr float kCameraDistanceMin = 205;
inline constexpr float kCameraDistanceMax = 220;
