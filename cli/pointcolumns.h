#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

// Columns of numbers as GMT and scripts write them: fields separated by blanks, tabs or commas;
// lines that start with '#' or '>' and empty lines are kept as they are, so that comments and
// multi-segment headers pass through.
namespace pointcolumns {

// Where a line stands in the text: a line passed through is length[0] characters from begin; a
// point's field k is length[k] characters from begin + offset[k]. Kept small: a million points
// are a million of these.
struct Line
{
    std::size_t begin = 0;
    std::uint32_t offset[3] = {};
    std::uint32_t length[3] = {};
    bool point = false;
};

struct Parsed
{
    // The text the lines point into.
    QByteArray text;
    std::vector<Line> lines;
    // x, y and z of each point, in the order of the lines.
    std::vector<double> values;
    std::size_t points = 0;
    // The first line that is neither a point nor passed through (1-based), 0 when none, and why.
    std::size_t badline = 0;
    std::string problem;
};

// Splits text into lines and reads x, y and z from every line that is not passed through. A
// line with fewer than three numbers, or a field that is not a number, stops the reading.
Parsed parse(const QByteArray& text);

// Appends a line passed through, or field k of a point, as it stands in the text.
void appendPassed(std::string& out, const Parsed& parsed, const Line& line);
void appendField(std::string& out, const Parsed& parsed, const Line& line, int k);

// The shortest text that reads back as v, or v with at most digits significant digits when
// digits > 0; "NaN" for a value that is not a number.
void appendNumber(std::string& out, double v, int digits = 0);

}
