/*
 * Formats figures and lays them out as Markdown tables. Table collects its rows before anything is
 * printed, because add widens the columns as cells come in and print needs the final widths. The
 * header is stored as row zero, so a table has a first row from construction on.
 */
#include "Report.h"

#include <algorithm>

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    // The vector is the function's own copy, so the caller's order is untouched.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    // Four values 1, 2, 3, 4 have middle 2, so this averages 2 and 3 to 2.5.
    return (values[middle - 1] + values[middle]) / 2.0;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Table::Table(std::vector<std::string> header)
{
    add(std::move(header));
}

void Table::add(std::vector<std::string> row)
{
    // Grows the column count but does not shrink it for a short row; new columns start three wide,
    // which gives the rule at least three dashes.
    widths.resize(std::max(widths.size(), row.size()), 3);
    for (std::size_t column = 0; column < row.size(); ++column)
        widths[column] = std::max(widths[column], row[column].size());
    rows.push_back(std::move(row));
}

void Table::print(std::FILE* out) const
{
    printRow(out, rows.front());
    std::vector<std::string> rule;
    for (std::size_t width : widths)
        rule.emplace_back(width, '-');
    printRow(out, rule);
    for (std::size_t row = 1; row < rows.size(); ++row)
        printRow(out, rows[row]);
    std::fputc('\n', out);
}

void Table::printRow(std::FILE* out, const std::vector<std::string>& row) const
{
    std::fputc('|', out);
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // A row shorter than the table is filled up with blank cells.
        const std::string cell = column < row.size() ? row[column] : "";
        std::fprintf(out, " %-*s |", static_cast<int>(widths[column]), cell.c_str());
    }
    std::fputc('\n', out);
}

void printTargets(std::FILE* out, const std::vector<Target>& targets)
{
    std::fprintf(out, "## Targets\n\n");
    Table table({"target", "measured", "met"});
    for (const Target& target : targets)
        table.add({target.name, target.measured, target.met ? "yes" : "NO"});
    table.print(out);
}
