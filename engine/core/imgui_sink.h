#pragma once

#include "window/LogWindow.h"

#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <string>

namespace ZarvoLight {

// Hands every formatted log line to the GUI log window as plain text.
template <typename Mutex>
class imgui_sink : public spdlog::sinks::base_sink<Mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        this->formatter_->format(msg, formatted);
        const std::string line = fmt::to_string(formatted);
        LogWindow::addLog(line.c_str());
    }

    void flush_() override { std::fflush(stdout); }
};

} // namespace ZarvoLight
