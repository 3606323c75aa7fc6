// Building the engine from tubes, boxes and spheres, one group per cylinder and per assembly.
#include "engine.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "material.hpp"
#include "shapes.hpp"

namespace render {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCylinders = 4;
constexpr Vec3 kShaftAxis{0, 0, 1};

// Materials, linear RGB.
const Material kAluminium{{0.20, 0.205, 0.21}, {0.55, 0.55, 0.55}, 30.0, {0.34, 0.34, 0.35}};
const Material kPolishedAluminium{{0.12, 0.12, 0.125}, {0.9, 0.9, 0.9}, 90.0, {0.58, 0.58, 0.6}};
const Material kCastAluminium{{0.30, 0.30, 0.30}, {0.25, 0.25, 0.25}, 15.0, {0.06, 0.06, 0.06}};
const Material kDarkSteel{{0.035, 0.035, 0.04}, {0.5, 0.5, 0.52}, 50.0, {0.22, 0.22, 0.23}};
const Material kPolishedSteel{{0.07, 0.07, 0.075}, {1.0, 1.0, 1.0}, 180.0, {0.62, 0.63, 0.65}};
const Material kBrass{{0.22, 0.13, 0.03}, {0.9, 0.7, 0.35}, 80.0, {0.62, 0.44, 0.16}};
const Material kRedPaint{{0.50, 0.02, 0.015}, {0.4, 0.4, 0.4}, 80.0, {0.04, 0.04, 0.04}};
const Material kBlackEnamel{{0.02, 0.02, 0.022}, {0.5, 0.5, 0.5}, 60.0, {0.05, 0.05, 0.05}};
const Material kCeramic{{0.65, 0.63, 0.58}, {0.5, 0.5, 0.5}, 90.0, {0.05, 0.05, 0.05}};

Vec3 radialDirection(double angle) { return {std::cos(angle), std::sin(angle), 0.0}; }

void addTube(Scene& scene, const TubeSpec& tube, const Material& material) {
  scene.add(std::make_unique<Tube>(tube), material);
}

// One cylinder pointing at cylinderAngle: barrel with fins, head, piston and connecting rod.
void addCylinder(Scene& scene, const EngineSettings& s, double cylinderAngle, double crankAngle,
                 Vec3 viewFrom) {
  const Vec3 axis = radialDirection(cylinderAngle);
  // Angle 0 around the barrel points to the front; the cut-away centres on the viewer's side.
  const Basis basis = Basis::fromAxis(axis, kShaftAxis);
  const Vec3 towardViewer = basis.toLocal(viewFrom);
  const double viewerAngle = std::atan2(towardViewer.y, towardViewer.x);
  const double cutStart = viewerAngle - s.cutAwayWidth / 2.0;

  scene.beginGroup();
  auto barrelPart = [&](double from, double to, double outer, double inner,
                        const Material& material) {
    addTube(scene,
            {axis * from, axis, kShaftAxis, to - from, outer, inner, cutStart, s.cutAwayWidth},
            material);
  };
  // Barrel, its base flange and its cooling fins, all cut open toward the viewer.
  barrelPart(s.barrelStart, s.barrelEnd, s.barrelRadius, s.boreRadius, kDarkSteel);
  barrelPart(s.crankcaseRadius - 0.02, s.crankcaseRadius + 0.05, 0.40, s.barrelRadius, kAluminium);
  constexpr int kBarrelFins = 9;
  const double finsFrom = 0.84;
  const double finPitch = (s.barrelEnd - 0.04 - finsFrom) / (kBarrelFins - 1);
  for (int fin = 0; fin < kBarrelFins; ++fin) {
    const double at = finsFrom + finPitch * fin;
    barrelPart(at, at + 0.032, s.finRadius, s.barrelRadius, kDarkSteel);
  }

  // Head: a closed aluminium block with its own fins, a rocker box and a spark plug.
  const double headFrom = s.barrelEnd;
  addTube(scene, {axis * headFrom, axis, kShaftAxis, s.headLength, s.barrelRadius + 0.05},
          kAluminium);
  constexpr int kHeadFins = 4;
  for (int fin = 0; fin < kHeadFins; ++fin) {
    const double at = headFrom + 0.03 + fin * 0.075;
    addTube(scene, {axis * at, axis, kShaftAxis, 0.03, s.finRadius + 0.03, 0.0}, kAluminium);
  }
  const double headTop = headFrom + s.headLength;
  addTube(scene, {axis * headTop, axis, kShaftAxis, 0.05, 0.24}, kCastAluminium);
  scene.add(std::make_unique<Box>(axis * (headTop + 0.1), basis, Vec3{0.12, 0.2, 0.06}),
            kCastAluminium);
  const Vec3 plugBase = axis * (headFrom + 0.16) + kShaftAxis * 0.3;
  addTube(scene, {plugBase, kShaftAxis, axis, 0.12, 0.05}, kPolishedSteel);
  addTube(scene, {plugBase + kShaftAxis * 0.12, kShaftAxis, axis, 0.12, 0.035}, kCeramic);

  // Piston on its pin, with two dark rings near the crown.
  const double pin = pistonPinDistance(s, crankAngle, cylinderAngle);
  const double skirt = pin - s.pistonBelowPin;
  addTube(
      scene,
      {axis * skirt, axis, kShaftAxis, s.pistonBelowPin + s.pistonAbovePin, s.boreRadius - 0.004},
      kPolishedSteel);
  for (const double ring : {0.06, 0.10}) {
    addTube(scene, {axis * (pin + ring), axis, kShaftAxis, 0.018, s.boreRadius - 0.001},
            kDarkSteel);
  }
  const double pinHalfLength = s.boreRadius - 0.01;
  addTube(scene,
          {axis * pin - basis.v * pinHalfLength, basis.v, kShaftAxis, 2.0 * pinHalfLength, 0.05},
          kDarkSteel);

  // Connecting rod from the crank pin to the piston pin.
  const Vec3 crankPin = radialDirection(crankAngle) * s.crankRadius;
  const Vec3 pistonPin = axis * pin;
  addTube(scene, {crankPin, pistonPin - crankPin, kShaftAxis, length(pistonPin - crankPin), 0.055},
          kPolishedSteel);
}

}  // namespace

double pistonPinDistance(const EngineSettings& settings, double crankAngle, double cylinderAngle) {
  // Slider-crank: the pin's distance along the cylinder is the crank's projection on the
  // cylinder axis plus what the rod spans of it.
  const double offset = crankAngle - cylinderAngle;
  const double across = settings.crankRadius * std::sin(offset);
  return settings.crankRadius * std::cos(offset) +
         std::sqrt(settings.rodLength * settings.rodLength - across * across);
}

void addEngine(Scene& scene, const EngineSettings& s, double crankAngle, Vec3 viewFrom) {
  for (int cylinder = 0; cylinder < kCylinders; ++cylinder) {
    const double cylinderAngle = kPi / 2.0 + cylinder * (kPi / 2.0);
    addCylinder(scene, s, cylinderAngle, crankAngle, viewFrom);
  }

  // Crankcase: a drum with a stepped front cover, a rear accessory case and a ring of bolts.
  scene.beginGroup();
  const double caseFront = s.crankcaseHalfDepth;
  const Vec3 anyRadial{1, 0, 0};
  addTube(scene, {{0, 0, -caseFront}, kShaftAxis, anyRadial, 2.0 * caseFront, s.crankcaseRadius},
          kPolishedAluminium);
  addTube(scene, {{0, 0, caseFront}, kShaftAxis, anyRadial, 0.05, s.crankcaseRadius - 0.09},
          kBlackEnamel);
  addTube(scene, {{0, 0, caseFront + 0.05}, kShaftAxis, anyRadial, 0.04, s.crankcaseRadius - 0.2},
          kBlackEnamel);
  addTube(scene, {{0, 0, -caseFront - 0.22}, kShaftAxis, anyRadial, 0.22, s.crankcaseRadius - 0.14},
          kCastAluminium);
  constexpr int kBolts = 12;
  for (int bolt = 0; bolt < kBolts; ++bolt) {
    const double angle = kPi / kBolts + bolt * (2.0 * kPi / kBolts);
    addTube(scene,
            {radialDirection(angle) * (s.crankcaseRadius - 0.045) + Vec3{0, 0, caseFront},
             kShaftAxis, anyRadial, 0.035, 0.026},
            kPolishedSteel);
  }

  // What turns with the crank, in front of the case: the crank web out to the crank pin and,
  // opposite it, a half-disc counterweight with a red mark. Being one-sided, it makes frames
  // further apart in the loop look more different.
  scene.beginGroup();
  const Vec3 toPin = radialDirection(crankAngle);
  const Vec3 across{-toPin.y, toPin.x, 0.0};
  const Basis webBasis{toPin, across, kShaftAxis};
  const double webFrom = caseFront + 0.1;
  const double webDepth = 0.1;
  // Angles of the counterweight's tube start at its u (the pin direction); cutting away the
  // half from -90 to +90 degrees leaves the half opposite the pin.
  addTube(
      scene,
      {{0, 0, webFrom}, kShaftAxis, toPin, webDepth, s.counterweightRadius, 0.0, -kPi / 2.0, kPi},
      kBrass);
  scene.add(
      std::make_unique<Box>(toPin * (s.crankRadius * 0.5) + Vec3{0, 0, webFrom + webDepth / 2.0},
                            webBasis, Vec3{s.crankRadius * 0.5 + 0.08, 0.1, webDepth / 2.0}),
      kBrass);
  addTube(scene,
          {toPin * -(s.counterweightRadius * 0.62) + Vec3{0, 0, webFrom + webDepth}, kShaftAxis,
           toPin, 0.012, 0.08},
          kRedPaint);
  addTube(
      scene,
      {toPin * s.crankRadius + Vec3{0, 0, caseFront}, kShaftAxis, toPin, webDepth + 0.16, 0.075},
      kPolishedSteel);
  addTube(scene, {{0, 0, -0.75}, kShaftAxis, anyRadial, 1.9, 0.09}, kPolishedSteel);
  const double flangeAt = 0.95;
  addTube(scene, {{0, 0, flangeAt}, kShaftAxis, toPin, 0.06, 0.2}, kPolishedSteel);
  constexpr int kFlangeBolts = 6;
  for (int bolt = 0; bolt < kFlangeBolts; ++bolt) {
    const double angle = crankAngle + bolt * (2.0 * kPi / kFlangeBolts);
    addTube(scene,
            {radialDirection(angle) * 0.14 + Vec3{0, 0, flangeAt + 0.06}, kShaftAxis, anyRadial,
             0.03, 0.022},
            kDarkSteel);
  }
  scene.add(std::make_unique<Sphere>(Vec3{0, 0, flangeAt + 0.16}, 0.1), kPolishedSteel);
}

}  // namespace render
