#pragma once

#include "frame/SceneRenderer.h"

#include <glm/glm.hpp>

#include <vector>

// The scene's shadow pass, then its lit pass into a `size` x `size` corner of the scene
// frame buffer: the colour image, linear and unclamped, rows from the bottom. Leaves the
// default frame buffer bound.
std::vector<glm::vec4> renderScenePass(ZarvoLight::SceneRenderer& renderer, ZarvoLight::Scene& scene, int size);
