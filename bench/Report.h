#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// `value` with `decimals` digits after the point.
std::string fixed(double value, int decimals);

// A Markdown table, columns padded to their widest cell, so the output can go into the
// README as it is.
class Table {
public:
    explicit Table(std::vector<std::string> header);

    void add(std::vector<std::string> row);
    void print(std::FILE* out) const;

private:
    void printRow(std::FILE* out, const std::vector<std::string>& row) const;

    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> widths;
};

// A target the figures are checked against, with what was measured.
struct Target {
    std::string name;
    std::string measured;
    bool met;
};

// The targets as a table under a "Targets" heading.
void printTargets(std::FILE* out, const std::vector<Target>& targets);
