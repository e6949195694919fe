#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZarvoLight {

// How long the GPU spends on each of a frame's consecutive passes, from timestamp
// queries: one when the frame begins and one after each pass. A frame's queries are
// read when their set comes round again, `framesLate` frames later, and only if the
// driver has their results by then: the CPU never waits for the GPU. Main thread, with
// the GL context current; the frame's calls allocate nothing.
class PassTimer {
public:
    static constexpr std::size_t framesLate = 4;

    explicit PassTimer(std::size_t passCount);
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;
    ~PassTimer();

    // Forgets the frames in flight and the figures, as after a pause in timing.
    void restart();
    // Takes in the figures of the frame `framesLate` back if they are ready, then marks
    // the start of this frame.
    void beginFrame();
    // Marks the end of the frame's next pass; marks beyond the pass count are ignored.
    void endPass();

    std::size_t passCount() const { return milliseconds.size(); }
    // GPU milliseconds of a pass in the newest frame taken in; negative when that frame
    // did not run the pass or no frame has been taken in yet.
    float passMilliseconds(std::size_t pass) const { return milliseconds[pass]; }

private:
    void mark();
    void takeIn(std::size_t set);
    unsigned query(std::size_t set, std::size_t mark) const { return queries[set * (passCount() + 1) + mark]; }

    // GL query names (GLuint), and timestamps in nanoseconds (GLuint64).
    std::vector<unsigned> queries;
    // Timestamps issued in each set's frame.
    std::array<std::size_t, framesLate> marks{};
    std::vector<float> milliseconds;
    std::vector<std::uint64_t> stamps;
    std::size_t current = 0;
};

} // namespace ZarvoLight
