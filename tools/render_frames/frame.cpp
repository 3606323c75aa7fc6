// Putting the scene, the lights and the camera together for one frame.
#include "frame.hpp"

#include <numbers>

#include "scene.hpp"

namespace render {

// Grows by one step per frame with no wrap: with the defaults, frame 3 gives 90 + 30 × 3 = 180
// degrees.
double crankDegrees(const FrameSettings& settings, int frameIndex) {
  return settings.firstCrankDegrees + settings.crankStepDegrees * frameIndex;
}

Image renderFrame(const FrameSettings& settings, int frameIndex) {
  CameraSettings cameraSettings = settings.camera;
  // Each eye gets half the picture's width, so the defaults' 512 × 384 would give 256 / 384, the
  // same as CameraSettings' own default.
  cameraSettings.aspect = (settings.render.width / 2.0) / settings.render.height;
  const StereoCamera camera(cameraSettings);

  Scene scene;
  const double crank = crankDegrees(settings, frameIndex) * std::numbers::pi / 180.0;
  // The camera is built first because each barrel's cut-away is turned toward its towardViewer
  // direction.
  addEngine(scene, settings.engine, crank, camera.towardViewer());
  addLights(scene, settings.studio);
  // Called after the last solid and light are added and before rendering reads the scene.
  scene.finish();
  return renderStereoPair(scene, settings.studio, settings.shading, camera, settings.render);
}

RgbaImage renderIcon(const FrameSettings& settings, const IconSettings& icon) {
  CameraSettings cameraSettings = settings.camera;
  cameraSettings.aspect = 1.0;
  // Only the framing changes; yaw, pitch and distance stay the frames' own, so the icon shows the
  // same viewpoint.
  cameraSettings.screenHeight = icon.screenHeight;
  cameraSettings.screenShift = icon.screenShift;
  const StereoCamera camera(cameraSettings);

  Scene scene;
  const double crank = crankDegrees(settings, icon.frameIndex) * std::numbers::pi / 180.0;
  addEngine(scene, settings.engine, crank, camera.towardViewer());
  addLights(scene, settings.studio);
  scene.finish();
  RenderSettings square = settings.render;
  // Height is forced to width, so any given height is ignored.
  square.height = square.width;
  return renderMonoIcon(scene, settings.studio, settings.shading, camera, square);
}

}  // namespace render
