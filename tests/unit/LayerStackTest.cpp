/*
 * Checks the order in which a layer stack attaches, detaches and destroys its layers. TracedLayer
 * writes each call to a journal at namespace scope, which outlives the stack and so also receives
 * the destructor entries.
 */
#include "core/LayerStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

std::vector<std::string> journal;

struct TracedLayer : Layer {
    explicit TracedLayer(std::string name, const LayerStack* stack = nullptr)
        : name(std::move(name)), stack(stack) {}
    ~TracedLayer() override { journal.push_back("destroy " + name); }

    void onAttach() override
    {
        journal.push_back("attach " + name);
        if (stack)
            journal.push_back("size " + std::to_string(stack->size()));
    }
    void onDetach() override { journal.push_back("detach " + name); }

    std::string name;
    // Null leaves the size entry out, as for layer b.
    const LayerStack* stack;
};

TEST(LayerStack, PushTwicePopFirstAndDestroyInOrderWithoutDetach)
{
    journal.clear();
    {
        LayerStack stack;
        auto* a = new TracedLayer("a", &stack);
        auto* b = new TracedLayer("b");
        stack.push(a);
        stack.push(b);
        stack.push(a);
        stack.pop(a);

        // Pushing a, b, a and removing the first a leaves b, a. The stack deletes its layers in
        // that order, and each one once.
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[0], b);
        EXPECT_EQ(stack[1], a);
        journal.push_back("end of scope");
    }
    const std::vector<std::string> expected = {
        "attach a", "size 1", // the layer is stored before it is attached
        "attach b",
        "attach a", "size 3",
        "detach a",           // only the first occurrence
        "end of scope",
        "destroy b", "destroy a",
    };
    EXPECT_EQ(journal, expected);
}

} // namespace
