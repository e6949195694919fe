#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace ZarvoLight {

class MaterialTexture;

// The textures that loaded models use, by path, so that a file named again while a
// model still uses it is shared, not loaded twice; a cached texture keeps the kind of
// its first load. It holds them weakly: a texture that no model uses any more is
// released with its last user, and a later model that names it reads its file again.
class TextureCache {
public:
    // The texture of that path while a model still holds it; empty otherwise.
    std::shared_ptr<MaterialTexture> find(const std::string& path) const;
    // Under the texture's path; forgets the entries of released textures.
    void add(const std::shared_ptr<MaterialTexture>& texture);
    // The texture of that path, loaded from its file (which logs a failure) when no
    // model holds it; a texture loaded so keeps `kind` (MaterialTexture's type).
    std::shared_ptr<MaterialTexture> findOrLoad(const std::string& path, int kind);
    // Textures still held by some model.
    std::size_t size() const;

private:
    std::unordered_map<std::string, std::weak_ptr<MaterialTexture>> textures;
};

} // namespace ZarvoLight
