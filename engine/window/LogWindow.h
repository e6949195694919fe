#pragma once

#include <imgui.h>

#include <string_view>

namespace ZarvoLight {

// The engine log inside the GUI: every formatted log line, filterable, clearable and
// copyable. One process-wide instance; the GUI sink appends to it on every message.
class LogWindow {
public:
    // Appends plain text (never interpreted as a format string) and records where each
    // new line starts.
    static void addLog(const char* text);
    // Leaves one empty line.
    static void clear();
    // Builds the window; `open`, when not null, gives it a close button.
    static void draw(const char* title, bool* open = nullptr);

    static void setAutoScroll(bool enabled) { autoScroll = enabled; }
    // Sets the filter as if typed into the window's "Filter" field.
    static void setFilter(const char* text);

    // Lines as the window shows them, without their line feeds; after n complete lines
    // there are n + 1, the last one empty.
    static int getLineCount() { return lineOffsets.Size; }
    static std::string_view getLine(int index);
    // Bytes of log text held, which grows with every line until a clear.
    static int getSize() { return buffer.size(); }

private:
    // Every line that passes the filter, each ending in one line feed.
    static void copyToClipboard();
    static void drawLines();
    static void drawFilteredLines();
    static bool passesFilter(std::string_view line);

    static ImGuiTextBuffer buffer;
    static ImGuiTextFilter filter;
    static ImVector<int> lineOffsets;
    static bool autoScroll;
};

} // namespace ZarvoLight
