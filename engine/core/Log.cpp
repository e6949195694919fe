/*
 * Builds the engine's logger from two sinks behind one distributor, each with its own copy of the
 * same formatter. The shared pointer is null until init has run, so init comes before any use of
 * getLogger; a second call replaces the logger.
 */
#include "core/Log.h"

#include "core/imgui_sink.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <mutex>

namespace ZarvoLight {

std::shared_ptr<spdlog::logger> Log::logger;

void Log::init(Console console, bool toConsole)
{
    const char* pattern = "%^[%T] %n: %v%$";
    auto formatter = std::make_unique<spdlog::pattern_formatter>(pattern);

    auto distributor = std::make_shared<spdlog::sinks::dist_sink_st>();
    auto guiSink = std::make_shared<imgui_sink<std::mutex>>();
    spdlog::sink_ptr consoleSink;
    if (console == Console::StandardError)
        consoleSink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    else
        consoleSink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    distributor->add_sink(guiSink);
    distributor->add_sink(consoleSink);

    // The logger stays out of spdlog's registry: Log owns it.
    logger = std::make_shared<spdlog::logger>("ZARVO_LIGHT", distributor);
    // Cloned before the next line moves the original away and leaves it null.
    guiSink->set_formatter(formatter->clone());
    consoleSink->set_formatter(std::move(formatter));
    // The GUI sink's own level is untouched, so it still gets what the console drops.
    if (!toConsole)
        consoleSink->set_level(spdlog::level::critical);
    // A new spdlog logger starts at info, which would drop trace and debug lines before any sink.
    logger->set_level(spdlog::level::trace);
}

} // namespace ZarvoLight
