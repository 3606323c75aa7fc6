// Off-axis stereo projection.
#include "camera.hpp"

#include <cmath>
#include <numbers>

namespace render {

StereoCamera::StereoCamera(const CameraSettings& settings) : settings_(settings) {
  const double yaw = settings.yawDegrees * std::numbers::pi / 180.0;
  const double pitch = settings.pitchDegrees * std::numbers::pi / 180.0;
  back_ = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  // Screen up stays as close to world up (+y) as the viewing direction allows.
  right_ = normalize(cross(Vec3{0, 1, 0}, back_));
  up_ = cross(back_, right_);
  center_ = settings.target + back_ * settings.distance;
}

Ray StereoCamera::ray(Eye eye, double sx, double sy) const {
  // Both eyes aim through the same rectangle around the target, so only the eye moves.
  const double side = eye == Eye::Right ? 0.5 : eye == Eye::Left ? -0.5 : 0.0;
  const Vec3 eyePosition = center_ + right_ * (side * settings_.eyeSeparation);
  const double height = settings_.screenHeight;
  const double width = height * settings_.aspect;
  const Vec3 onScreen = settings_.target + right_ * ((sx - 0.5) * width + settings_.screenShift) +
                        up_ * ((0.5 - sy) * height);
  return {eyePosition, normalize(onScreen - eyePosition)};
}

}  // namespace render
