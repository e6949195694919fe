/*
 * Grows boxes by componentwise minimum and maximum, so points may come in any order.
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
    // An empty box's starting corners are the largest and lowest floats; added as points, they
    // would stretch this box over everything.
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
    // Bits 0, 1 and 2 choose x, y and z: corner 5 is (max.x, min.y, max.z).
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                              (corner & 4) ? max.z : min.z);
        box.add(glm::vec3(matrix * glm::vec4(point, 1.0f)));
    }
    return box;
}

} // namespace ZarvoLight
