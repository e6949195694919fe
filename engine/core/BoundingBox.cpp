/*
 * Grows axis-aligned boxes point by point and rebuilds them around their corners after a matrix.
 */
#include "core/BoundingBox.h"

namespace ZarvoLight {

void BoundingBox::add(const glm::vec3& point)
{
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void BoundingBox::add(const BoundingBox& box)
{
    // An empty box's corners are the float extremes; adding them would stretch this box over the
    // whole float range.
    if (box.isEmpty())
        return;
    add(box.min);
    add(box.max);
}

float BoundingBox::radius() const
{
    return glm::length(size()) * 0.5f;
}

BoundingBox BoundingBox::transformed(const glm::mat4& matrix) const
{
    BoundingBox box;
    if (isEmpty())
        return box;
    for (int index = 0; index < 8; ++index)
        box.add(glm::vec3(matrix * glm::vec4(corner(index), 1.0f)));
    return box;
}

} // namespace ZarvoLight
