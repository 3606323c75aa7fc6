// Surface materials: how a surface answers light. Colours are linear RGB in 0..1.
#pragma once

#include "vec3.hpp"

namespace render {

struct Material {
  Vec3 diffuse{0.5, 0.5, 0.5};      // share of light scattered evenly
  Vec3 specular{0.5, 0.5, 0.5};     // colour and strength of the lights' highlights
  double shininess = 40.0;          // Blinn-Phong exponent: higher is a tighter highlight
  Vec3 reflectance{0.0, 0.0, 0.0};  // mirror reflection seen head-on; rises toward grazing angles
};

}  // namespace render
