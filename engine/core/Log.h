#pragma once

#include <spdlog/spdlog.h>

#include <memory>

namespace ZarvoLight {

// The engine's one logger, "ZARVO_LIGHT": every line goes to the GUI log window and
// to the coloured console, formatted "[hh:mm:ss] ZARVO_LIGHT: message".
class Log {
public:
    // Standard error suits programs whose standard output is their result, or that
    // run as a step of something else (headless rendering).
    enum class Console { StandardOutput, StandardError };

    // With `toConsole` false the console hears only what ends the program (critical
    // lines), and the GUI log window all.
    static void init(Console console = Console::StandardOutput, bool toConsole = true);
    static std::shared_ptr<spdlog::logger>& getLogger() { return logger; }

private:
    static std::shared_ptr<spdlog::logger> logger;
};

} // namespace ZarvoLight
