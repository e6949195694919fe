#include "window/LogWindow.h"

#include <imgui_internal.h>

#include <cstdio>

namespace ZarvoLight {

ImGuiTextBuffer LogWindow::buffer;
ImGuiTextFilter LogWindow::filter;
ImVector<int> LogWindow::lineOffsets;
bool LogWindow::autoScroll = false;

void LogWindow::addLog(const char* text)
{
    int oldSize = buffer.size();
    buffer.append(text);
    for (int newSize = buffer.size(); oldSize < newSize; ++oldSize) {
        if (buffer[oldSize] == '\n')
            lineOffsets.push_back(oldSize + 1);
    }
}

void LogWindow::clear()
{
    buffer.clear();
    lineOffsets.clear();
    lineOffsets.push_back(0);
}

void LogWindow::setFilter(const char* text)
{
    std::snprintf(filter.InputBuf, sizeof(filter.InputBuf), "%s", text);
    filter.Build();
}

std::string_view LogWindow::getLine(int index)
{
    const char* start = buffer.begin() + lineOffsets[index];
    const char* end = index + 1 < lineOffsets.Size ? buffer.begin() + lineOffsets[index + 1] - 1
                                                   : buffer.end();
    return {start, static_cast<std::size_t>(end - start)};
}

void LogWindow::draw(const char* title, bool* open)
{
    if (!ImGui::Begin(title, open)) {
        ImGui::End();
        return;
    }

    if (ImGui::BeginPopup("Options")) {
        ImGui::Checkbox("Auto-scroll", &autoScroll);
        ImGui::EndPopup();
    }
    if (ImGui::Button("Options"))
        ImGui::OpenPopup("Options");
    ImGui::SameLine();
    const bool clearPressed = ImGui::Button("Clear");
    ImGui::SameLine();
    const bool copyPressed = ImGui::Button("Copy");
    ImGui::SameLine();
    filter.Draw("Filter", -100.0f);

    ImGui::Separator();
    ImGui::BeginChild("scrolling", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);

    if (clearPressed)
        clear();
    if (copyPressed)
        copyToClipboard();

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    if (filter.IsActive())
        drawFilteredLines();
    else
        drawLines();
    ImGui::PopStyleVar();

    if (autoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.0f);

    ImGui::EndChild();
    ImGui::End();
}

// Built here rather than through ImGui's log of rendered text, which ends each line
// twice: it reads the line feed that follows the line in the buffer.
void LogWindow::copyToClipboard()
{
    ImGuiTextBuffer copied;
    for (int i = 0; i < lineOffsets.Size; ++i) {
        const std::string_view line = getLine(i);
        // The empty line after the final line feed is only where the next one will go.
        const bool last = i + 1 == lineOffsets.Size;
        if ((last && line.empty()) || !passesFilter(line))
            continue;
        copied.append(line.data(), line.data() + line.size());
        copied.append("\n");
    }
    ImGui::SetClipboardText(copied.c_str());
}

void LogWindow::drawFilteredLines()
{
    for (int i = 0; i < lineOffsets.Size; ++i) {
        const std::string_view line = getLine(i);
        if (passesFilter(line))
            ImGui::TextUnformatted(line.data(), line.data() + line.size());
    }
}

// ImGui's own PassFilter accepts a line at the first matching term, before it has
// looked at the excluding ones; here a "-term" always excludes.
bool LogWindow::passesFilter(std::string_view line)
{
    const char* end = line.data() + line.size();
    bool hasIncludingTerm = false;
    bool included = false;
    for (const ImGuiTextFilter::ImGuiTextRange& term : filter.Filters) {
        if (term.empty())
            continue;
        if (term.b[0] == '-') {
            if (term.b + 1 != term.e && ImStristr(line.data(), end, term.b + 1, term.e))
                return false;
            continue;
        }
        hasIncludingTerm = true;
        included = included || ImStristr(line.data(), end, term.b, term.e);
    }
    return included || !hasIncludingTerm;
}

void LogWindow::drawLines()
{
    // Only the visible lines are laid out, so a long log costs nothing per frame.
    ImGuiListClipper clipper;
    clipper.Begin(lineOffsets.Size);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const std::string_view line = getLine(i);
            ImGui::TextUnformatted(line.data(), line.data() + line.size());
        }
    }
    clipper.End();
}

} // namespace ZarvoLight
