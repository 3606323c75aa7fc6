// The four-cylinder radial engine: its dimensions, the crank and piston motion, and the solids
// that make it up at one crank angle.
//
// Engine frame: the shaft runs along z with the front (propeller side) toward +z; the cylinders
// lie in the z = 0 plane, pointing up (+y), left, down and right from the hub at the origin.
#pragma once

#include "scene.hpp"
#include "vec3.hpp"

namespace render {

struct EngineSettings {
  double crankRadius = 0.25;  // crank pin's distance from the shaft; half the stroke
  double rodLength = 1.0;     // crank pin to piston pin
  double crankcaseRadius = 0.64;
  double crankcaseHalfDepth = 0.28;
  double barrelStart = 0.50;  // distance from the shaft where a barrel begins (inside the case)
  double barrelEnd = 1.56;    // ... and where its head begins
  double boreRadius = 0.26;
  double barrelRadius = 0.30;
  double finRadius = 0.45;
  double headLength = 0.30;
  double pistonBelowPin = 0.14;  // skirt below the piston pin
  double pistonAbovePin = 0.16;  // crown above it
  double cutAwayWidth = 2.3;     // radians of each barrel cut away on the viewer's side
  double counterweightRadius = 0.5;
};

// Distance from the shaft to a piston's pin, for the cylinder pointing at cylinderAngle when the
// crank pin points at crankAngle (both radians, counter-clockwise seen from the front).
double pistonPinDistance(const EngineSettings& settings, double crankAngle, double cylinderAngle);

// Adds the engine's solids at one crank angle. viewFrom is a unit vector from the hub toward
// the viewer; each barrel is cut open on that side so its piston shows.
void addEngine(Scene& scene, const EngineSettings& settings, double crankAngle, Vec3 viewFrom);

}  // namespace render
