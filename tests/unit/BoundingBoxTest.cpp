/*
 * Checks that a box starts empty, grows to hold the points and boxes added to it, and stays
 * axis-aligned around its corners after a matrix moves it.
 */
#include "core/BoundingBox.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

using ZarvoLight::BoundingBox;

TEST(BoundingBox, StartsEmptyAndGrowsRoundWhatIsAdded)
{
    BoundingBox box;
    EXPECT_TRUE(box.isEmpty());
    box.add(BoundingBox{});
    EXPECT_TRUE(box.isEmpty());

    box.add(glm::vec3(1.0f, -2.0f, 3.0f));
    EXPECT_FALSE(box.isEmpty());
    // One point gives a box of zero size that is still not empty, so emptiness cannot be judged
    // from the size.
    EXPECT_EQ(box.size(), glm::vec3(0.0f));
    box.add(glm::vec3(-1.0f, 2.0f, 1.0f));
    EXPECT_EQ(box.min, glm::vec3(-1.0f, -2.0f, 1.0f));
    EXPECT_EQ(box.max, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.center(), glm::vec3(0.0f, 0.0f, 2.0f));
    // The radius is half the diagonal: the size is (2, 4, 2), so sqrt(1 + 4 + 1).
    EXPECT_FLOAT_EQ(box.radius(), std::sqrt(6.0f));
}

TEST(BoundingBox, TransformedHoldsEveryCornerOfTheTurnedBox)
{
    BoundingBox box;
    box.add(glm::vec3(-1.0f));
    box.add(glm::vec3(1.0f));
    const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f)) *
                             glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                             glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    const BoundingBox moved = box.transformed(matrix);
    // Scaling takes the corners to 2 on each axis, and the 45 degree turn about y puts one at 2 *
    // sqrt(2), about 2.83, along x and z.
    const float reach = 2.0f * std::sqrt(2.0f);
    EXPECT_NEAR(moved.min.x, 10.0f - reach, 1e-5f);
    EXPECT_NEAR(moved.max.x, 10.0f + reach, 1e-5f);
    EXPECT_NEAR(moved.min.y, -2.0f, 1e-5f);
    EXPECT_NEAR(moved.max.z, reach, 1e-5f);
    EXPECT_TRUE(BoundingBox{}.transformed(matrix).isEmpty());
}
