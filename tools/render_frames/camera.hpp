// The stereo camera: two eyes an eye distance apart looking at a shared screen rectangle placed
// at the hub, so each eye has an asymmetric (off-axis) frustum and the hub shows no parallax.
#pragma once

#include "ray.hpp"
#include "vec3.hpp"

namespace render {

// Centre is the point between the two eyes: a single (mono) view, as the icon uses.
enum class Eye { Left, Right, Centre };

struct CameraSettings {
  Vec3 target{0, 0, 0};           // the point at screen depth (the hub)
  double distance = 14.0;         // from the eyes' midpoint to the target
  double yawDegrees = 40.0;       // turn of the viewpoint to the right of the engine's front
  double pitchDegrees = 24.0;     // rise of the viewpoint above the engine's plane
  double eyeSeparation = 0.75;    // world units between the two eyes
  double screenHeight = 6.5;      // world units the view spans vertically at the target
  double aspect = 256.0 / 384.0;  // width over height of one eye's view
  double screenShift =
      0.085;  // world units the screen centre sits right of the target (centres the engine)
};

class StereoCamera {
 public:
  explicit StereoCamera(const CameraSettings& settings);

  // The ray from the eye through the screen point (sx, sy), both 0..1 from the view's top-left.
  Ray ray(Eye eye, double sx, double sy) const;

  // Unit vector from the target toward the eyes' midpoint.
  Vec3 towardViewer() const { return back_; }

 private:
  CameraSettings settings_;
  Vec3 right_;   // unit, along the line joining the eyes
  Vec3 up_;      // unit, screen up
  Vec3 back_;    // unit, from the target toward the viewer
  Vec3 center_;  // the eyes' midpoint
};

}  // namespace render
