#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// When each engine log line appeared. The console log goes to standard output, which
// this redirects into a pipe; a reader thread stamps every line as it arrives (within
// a scheduler tick of its writing) and passes it on to standard error, so the log stays
// visible. The report goes to the original standard output.
class LogTimeline {
public:
    LogTimeline();
    LogTimeline(const LogTimeline&) = delete;
    LogTimeline& operator=(const LogTimeline&) = delete;
    // Gives standard output back and waits for the reader to pass the last line on.
    ~LogTimeline();

    // The original standard output.
    std::FILE* report() const { return reportStream; }
    // Lines after this are passed on but no longer kept.
    void stopRecording();
    // When the first kept line containing `text` arrived.
    std::optional<BenchClock::time_point> lineTime(std::string_view text) const;

private:
    void readLines();
    void keep(std::string line);

    int savedStdout = -1;
    int readEnd = -1;
    std::FILE* reportStream = nullptr;
    std::thread reader;
    mutable std::mutex mutex;
    bool recording = true;
    std::vector<std::pair<BenchClock::time_point, std::string>> lines;
};

// The moment the kernel started this process, on the steady clock (10 ms resolution).
BenchClock::time_point processStartTime();
