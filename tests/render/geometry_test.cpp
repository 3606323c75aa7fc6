// The geometry the pictures rest on: where rays meet the tubes (cut-away walls included), the
// piston travel and the stereo camera's zero-parallax plane.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "camera.hpp"
#include "engine.hpp"
#include "shapes.hpp"

namespace {

using render::Vec3;
constexpr double kPi = std::numbers::pi;

// A tube along z from 0 to 1, radii 0.4 and 0.5, with the quarter around +x cut away.
render::Tube cutTube() {
  return render::Tube({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 0.5, 0.4, -kPi / 4.0, kPi / 2.0});
}

struct TubeRay {
  const char* label;
  Vec3 origin;
  Vec3 direction;
  bool hits;
  double t;     // where it hits
  Vec3 normal;  // the outward normal there
};

// Names the case by its label in test listings.
void PrintTo(const TubeRay& c, std::ostream* out) { *out << c.label; }

const TubeRay kTubeRays[] = {
    // Through the cut-away: no near wall, so the first surface is the inside of the far wall.
    {"through_the_cut_to_the_far_inner_wall", {5, 0, 0.5}, {-1, 0, 0}, true, 5.4, {1, 0, 0}},
    {"onto_the_outer_wall", {0, 5, 0.5}, {0, -1, 0}, true, 4.5, {0, 1, 0}},
    {"onto_the_end_ring", {0, 0.45, 5}, {0, 0, -1}, true, 4.0, {0, 0, 1}},
    {"down_the_bore", {0, 0, 5}, {0, 0, -1}, false, 0.0, {}},
    {"past_the_end", {5, 0, 1.5}, {-1, 0, 0}, false, 0.0, {}},
    // Along the cut face at -45 degrees, radius 0.45 between the walls: meets the face.
    {"onto_a_cut_face",
     {0.45 * std::cos(-kPi / 4.0) + 1.0 * std::cos(kPi / 4.0),
      0.45 * std::sin(-kPi / 4.0) + 1.0 * std::sin(kPi / 4.0), 0.5},
     {-std::cos(kPi / 4.0), -std::sin(kPi / 4.0), 0.0},
     true,
     1.0,
     {std::cos(kPi / 4.0), std::sin(kPi / 4.0), 0.0}},
};

class TubeRayCase : public testing::TestWithParam<TubeRay> {};

TEST_P(TubeRayCase, MeetsTheRightSurface) {
  const TubeRay& c = GetParam();
  render::Hit hit;
  const bool hits = cutTube().intersect({c.origin, c.direction}, 1e-9, 1e9, hit);
  ASSERT_EQ(hits, c.hits);
  if (!hits) {
    return;
  }
  EXPECT_NEAR(hit.t, c.t, 1e-9);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-9);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-9);
  EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Tube, TubeRayCase, testing::ValuesIn(kTubeRays),
                         [](const testing::TestParamInfo<TubeRay>& info) {
                           return info.param.label;
                         });

TEST(Piston, TravelsOneStrokeBetweenItsDeadCentres) {
  const render::EngineSettings engine;
  const double r = engine.crankRadius;
  const double rod = engine.rodLength;
  const double cylinder = kPi / 2.0;
  // Crank toward the cylinder: outer dead centre; away: inner; square to it: the rod leans.
  EXPECT_NEAR(render::pistonPinDistance(engine, cylinder, cylinder), rod + r, 1e-12);
  EXPECT_NEAR(render::pistonPinDistance(engine, cylinder + kPi, cylinder), rod - r, 1e-12);
  EXPECT_NEAR(render::pistonPinDistance(engine, cylinder + kPi / 2.0, cylinder),
              std::sqrt(rod * rod - r * r), 1e-12);
}

// Distance from a point to the line of a ray.
double missDistance(const render::Ray& ray, Vec3 point) {
  const Vec3 toPoint = point - ray.origin;
  const Vec3 along = ray.direction * render::dot(toPoint, ray.direction);
  return render::length(toPoint - along);
}

TEST(StereoCamera, BothEyesSeeTheTargetAtTheSameScreenPoint) {
  render::CameraSettings settings;
  settings.screenShift = 0.0;
  const render::StereoCamera camera(settings);
  // The target lies on the screen's centre, so both eyes' centre rays pass through it: no
  // parallax at the hub.
  EXPECT_NEAR(missDistance(camera.ray(render::Eye::Left, 0.5, 0.5), settings.target), 0.0, 1e-9);
  EXPECT_NEAR(missDistance(camera.ray(render::Eye::Right, 0.5, 0.5), settings.target), 0.0, 1e-9);
  // Off the screen plane the two eyes' rays through one screen point part: that is the
  // parallax the stereo pair shows.
  const render::Ray left = camera.ray(render::Eye::Left, 0.5, 0.5);
  const render::Ray right = camera.ray(render::Eye::Right, 0.5, 0.5);
  EXPECT_GT(render::length(left.at(settings.distance / 2) - right.at(settings.distance / 2)),
            settings.eyeSeparation / 4);
}

}  // namespace
