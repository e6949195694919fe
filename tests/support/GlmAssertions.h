/*
 * Compares two float vectors and gives gtest a result whose failure text shows both.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

// Whether two vectors agree within `tolerance` per component, saying both when not.
inline ::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance)
{
    // The comparison is strict, |actual - expected| < tolerance, so a tolerance of 0 fails even
    // equal vectors, and so does a NaN component.
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}
