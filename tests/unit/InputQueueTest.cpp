// How the window's input, as one slow event poll brings it, is handed to the frames:
// the sizes of the shares the frames take, in order, until the queue is empty.
#include "window/InputQueue.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

using namespace ZarvoLight;

namespace {

using Kind = InputRecord::Kind;

InputRecord press(int key) { return {Kind::Key, key, GLFW_PRESS}; }
InputRecord release(int key) { return {Kind::Key, key, GLFW_RELEASE}; }
InputRecord repeat(int key) { return {Kind::Key, key, GLFW_REPEAT}; }
// The code is the typed character itself, not a key, and the action is left at zero because a
// character is neither pressed nor released.
InputRecord character(char c) { return {Kind::Character, c}; }
InputRecord buttonDown() { return {Kind::Button, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS}; }
InputRecord buttonUp() { return {Kind::Button, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE}; }
// Key and action are unused zeros; only x varies, which is enough to tell one move from another.
InputRecord move(float x) { return {Kind::Move, 0, 0, x, 0.0f}; }
InputRecord scroll() { return {Kind::Scroll, 0, 0, 0.0f, 1.0f}; }

// Plays the frames: each asks how many records it may take and drops that many before the next
// asks. The queue is emptied on the way, hence the reference.
std::vector<std::size_t> shares(InputQueue& queue)
{
    std::vector<std::size_t> sizes;
    // Bounded: a queue that never empties fails the comparison instead of hanging.
    while (queue.size() > 0 && sizes.size() < 20) {
        // A share can be 0, a frame that takes nothing. It also depends on earlier shares: after
        // the first tap of a double tap, the same two records are left as in a single tap, yet the
        // next share is 0 and not 2.
        const std::size_t count = queue.nextShare();
        sizes.push_back(count);
        queue.drop(count);
    }
    return sizes;
}

TEST(InputQueue, OneSlowPollIsHandedToTheFramesInOrderWithoutLosingAChange)
{
    const int w = GLFW_KEY_W;
    const int a = GLFW_KEY_A;
    const int b = GLFW_KEY_B;
    const int one = GLFW_KEY_1;
    const int backspace = GLFW_KEY_BACKSPACE;
    // `shares` lists the sizes frame by frame, and they add up to the number of records. For {3,
    // 2} the first frame takes backspace's press and release and b's press, the second takes the
    // character and b's release.
    const struct {
        const char* name;
        std::vector<InputRecord> records;
        std::vector<std::size_t> shares;
    } cases[] = {
        {"a key tapped: held for one frame, released from the next", {press(w), release(w)}, {2}},
        {"a key tapped twice: a frame reads it released between the taps",
         {press(w), release(w), press(w), release(w)},
         {2, 0, 2}},
        {"typing: each character right after its own key's press",
         {press(a), character('a'), release(a), press(b), character('b'), release(b)},
         {6}},
        {"a character after another key's press waits: the GUI takes characters before keys",
         {press(backspace), release(backspace), press(b), character('b'), release(b)},
         {3, 2}},
        {"repeats keep a character with its press", {press(w), character('w'), repeat(w), character('w')}, {4}},
        {"a click: the press where it was made, the release, then the move away",
         {move(10), buttonDown(), buttonUp(), move(20)},
         {2, 1, 1}},
        {"a key after a click waits for the GUI to have seen the click",
         {buttonDown(), buttonUp(), press(one), character('1'), release(one)},
         {1, 1, 3}},
        {"text typed before a click reaches the field before the click",
         {press(a), character('a'), release(a), buttonDown()},
         {3, 1}},
        {"a drag within one poll: the move is seen held", {buttonDown(), move(10), buttonUp()}, {1, 1, 1}},
        {"the wheel goes along with a button change", {buttonDown(), scroll(), buttonUp()}, {2, 1}},
    };
    for (const auto& c : cases) {
        // A new queue for each case, since what one sequence leaves behind could change the next
        // one's shares.
        InputQueue queue;
        for (const InputRecord& record : c.records)
            queue.push(record);
        EXPECT_EQ(shares(queue), c.shares) << c.name;
    }
}

// A mouse sends a move per pixel; a frame needs only where the cursor ended.
TEST(InputQueue, MovesInARowKeepOnlyTheLast)
{
    InputQueue queue;
    queue.push(move(1));
    queue.push(move(2));
    queue.push(move(3));
    queue.push(buttonDown());
    queue.push(move(4));
    // Five pushes leave three records: the move to 3, the button and the move to 4. The button
    // ends the run, so the click keeps the place where it was made and the later move does not
    // replace the earlier one.
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.at(0).x, 3.0f);
    EXPECT_EQ(queue.at(2).x, 4.0f);
}

} // namespace
