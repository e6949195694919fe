/*
 * Collects log text through a sink hung under the engine logger's first sink, which must be a
 * dist_sink_st because the cast to it is unchecked. The sink stays attached from constructor to
 * destructor.
 */
#include "LogCapture.h"

#include "core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

#include <algorithm>
#include <mutex>

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;

    void sink_it_(const spdlog::details::log_msg& message) override
    {
        // The payload is a view without a terminating null, so it is copied by length.
        lines.emplace_back(message.payload.data(), message.payload.size());
    }
    void flush_() override {}
};

namespace {

std::shared_ptr<spdlog::sinks::dist_sink_st> distributor()
{
    if (!ZarvoLight::Log::getLogger())
        ZarvoLight::Log::init();
    return std::static_pointer_cast<spdlog::sinks::dist_sink_st>(
        ZarvoLight::Log::getLogger()->sinks().front());
}

} // namespace

LogCapture::LogCapture(spdlog::level::level_enum minimum) : sink(std::make_shared<Sink>())
{
    // Set before attaching, so no message below the minimum slips in.
    sink->set_level(minimum);
    distributor()->add_sink(sink);
}

LogCapture::~LogCapture()
{
    distributor()->remove_sink(sink);
}

std::vector<std::string> LogCapture::messages() const
{
    return sink->lines;
}

bool LogCapture::contains(const std::string& message) const
{
    // Matches a whole message, not a part of one.
    return std::find(sink->lines.begin(), sink->lines.end(), message) != sink->lines.end();
}
