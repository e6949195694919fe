#pragma once

#include "core/App.h"

#include <filesystem>

namespace ZarvoDemo {

// The winter demo: the engine's application with the scene layer and the log window.
class ClientApp : public ZarvoLight::App {
public:
    // `assetRoot` is the folder the asset paths resolve against (the working
    // directory); empty when no asset tree was found.
    explicit ClientApp(const std::filesystem::path& assetRoot, const ZarvoLight::AppSettings& settings = {});
};

} // namespace ZarvoDemo
