#pragma once

#include "SceneLayer.h"

#include "core/App.h"

#include <filesystem>

// The demo as the benchmarks drive it: started in its asset tree and stepped with a
// fixed time step, so that the camera path and the snow move the same way every run.
constexpr float fixedStep = 1.0f / 60.0f;

// Makes the asset tree found from the executable the working directory; returns it.
std::filesystem::path enterAssetRoot(const char* argv0);

ZarvoDemo::SceneLayer& sceneLayerOf(ZarvoLight::App& app);

// One frame exactly as the loop runs it, with the fixed step.
void runFrame(ZarvoLight::App& app);

// A key's release, as the window reports it.
void releaseKey(int key);
