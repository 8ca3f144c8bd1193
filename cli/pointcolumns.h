#pragma once

#include <QByteArray>
#include <string>
#include <vector>

// Columns of numbers as GMT and scripts write them: fields separated by blanks, tabs or commas;
// lines that start with '#' or '>' and empty lines are kept as they are, so that comments and
// multi-segment headers pass through.
namespace pointcolumns {

struct Line
{
    // Where the line (passed through) or its three fields (a point) stand in the text.
    struct Span
    {
        std::size_t begin = 0, length = 0;
    };
    Span passed;
    Span fields[3];
    bool point = false;
    double x = 0, y = 0, z = 0;
};

struct Parsed
{
    // The text the spans point into.
    QByteArray text;
    std::vector<Line> lines;
    std::size_t points = 0;
    // The first line that is neither a point nor passed through (1-based), 0 when none, and why.
    std::size_t badline = 0;
    std::string problem;
};

// Splits text into lines and reads x, y and z from every line that is not passed through. A
// line with fewer than three numbers, or a field that is not a number, stops the reading.
Parsed parse(const QByteArray& text);

// Appends the text of a span of parsed.text.
void appendSpan(std::string& out, const Parsed& parsed, const Line::Span& span);

// The shortest text that reads back as v, or v with at most digits significant digits when
// digits > 0; "NaN" for a value that is not a number.
void appendNumber(std::string& out, double v, int digits = 0);

}
