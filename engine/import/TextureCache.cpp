/*
 * Maps each path to a weak reference; a lookup that misses builds the texture and records it, and
 * recording also sweeps out dead entries.
 */
#include "import/TextureCache.h"

#include "renderer/MaterialTexture.h"

namespace ZarvoLight {

std::shared_ptr<MaterialTexture> TextureCache::find(const std::string& path) const
{
    const auto found = textures.find(path);
    // Locking an expired entry yields an empty pointer, the same answer as for an unknown path.
    return found == textures.end() ? nullptr : found->second.lock();
}

void TextureCache::add(const std::shared_ptr<MaterialTexture>& texture)
{
    for (auto entry = textures.begin(); entry != textures.end();)
        entry = entry->second.expired() ? textures.erase(entry) : std::next(entry);
    textures[texture->getPath()] = texture;
}

std::shared_ptr<MaterialTexture> TextureCache::findOrLoad(const std::string& path, int kind)
{
    if (auto cached = find(path))
        return cached;
    // The returned pointer is the sole owner; dropping it releases the texture again.
    auto texture = std::make_shared<MaterialTexture>(path, kind);
    add(texture);
    return texture;
}

std::size_t TextureCache::size() const
{
    std::size_t live = 0;
    for (const auto& [path, texture] : textures)
        live += texture.expired() ? 0 : 1;
    return live;
}

} // namespace ZarvoLight
