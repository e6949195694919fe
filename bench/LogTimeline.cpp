/*
 * Swaps standard output for a pipe at file descriptor level and keeps a duplicate of the old
 * descriptor for the report. The constructor starts a thread in readLines, which cuts the byte
 * stream into lines and hands them to keep; one mutex guards the kept lines and the recording flag
 * against calls from other threads. The destructor must put the old descriptor back before it
 * joins, or the reader would go on waiting for input. processStartTime answers on the same clock,
 * so it can be subtracted from a line's time.
 */
#include "LogTimeline.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

LogTimeline::LogTimeline()
{
    // Text still buffered here would otherwise come out later, into the pipe.
    std::fflush(stdout);
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return;
    savedStdout = dup(STDOUT_FILENO);
    // A duplicate of its own, so closing the report stream and closing savedStdout do not close
    // the same descriptor twice.
    reportStream = fdopen(dup(savedStdout), "w");
    readEnd = ends[0];
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    reader = std::thread([this] { readLines(); });
}

LogTimeline::~LogTimeline()
{
    // The last buffered lines must enter the pipe while it is still standard output.
    std::fflush(stdout);
    if (savedStdout >= 0) {
        // Closes the pipe's last write end, so the reader meets the end of the stream.
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
    }
    if (reader.joinable())
        reader.join();
    if (readEnd >= 0)
        close(readEnd);
    if (reportStream)
        std::fclose(reportStream);
}

void LogTimeline::stopRecording()
{
    const std::lock_guard<std::mutex> lock(mutex);
    recording = false;
}

std::optional<BenchClock::time_point> LogTimeline::lineTime(std::string_view text) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [time, line] : lines)
        if (line.find(text) != std::string::npos)
            return time;
    return std::nullopt;
}

void LogTimeline::readLines()
{
    std::string pending;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(readEnd, chunk, sizeof chunk)) > 0) {
        pending.append(chunk, static_cast<std::size_t>(got));
        std::size_t end = 0;
        // A chunk may end inside a line: "ab\ncd" keeps "ab" and leaves "cd" pending for the next
        // read.
        while ((end = pending.find('\n')) != std::string::npos) {
            keep(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

void LogTimeline::keep(std::string line)
{
    // Stamped first, so neither the echo nor a wait for the lock delays the time.
    const auto now = BenchClock::now();
    const std::string echoed = line + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, echoed.data(), echoed.size());
    const std::lock_guard<std::mutex> lock(mutex);
    if (recording)
        lines.emplace_back(now, std::move(line));
}

// Field 22 of /proc/self/stat is the start time in clock ticks since boot; the boot
// clock says how long ago that was.
BenchClock::time_point processStartTime()
{
    std::ifstream statFile("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name (field 2) may hold spaces; fields from the third on follow its ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int index = 3; index <= 22; ++index)
        fields >> field;
    // At 100 ticks a second, 12345 ticks are 123.45 s after boot.
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));

    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double sinceBoot = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    const auto age = std::chrono::duration<double>(sinceBoot - startSeconds);
    return BenchClock::now() - std::chrono::duration_cast<BenchClock::duration>(age);
}
