#pragma once

#include <spdlog/common.h>

#include <memory>
#include <string>
#include <vector>

// Collects the engine log's messages (the text without the time and logger name)
// while it lives, by adding a sink beside the console and the GUI log window.
// Starts the engine log when no application has. Messages below `minimum` are left out.
class LogCapture {
public:
    explicit LogCapture(spdlog::level::level_enum minimum = spdlog::level::trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages() const;
    bool contains(const std::string& message) const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink;
};
