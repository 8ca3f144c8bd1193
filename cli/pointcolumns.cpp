/*
 * Reads a text in one pass and notes where each line and field lies, so that output can copy the
 * original characters instead of printing the numbers again. The copying functions need the same
 * Parsed that a Line came from, because a Line holds positions in that text and no characters.
 * Numbers go through from_chars and to_chars, which ignore the locale.
 */
#include "cli/pointcolumns.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pointcolumns {

namespace {

    // A carriage return counts as a separator, so the last field of a CRLF line ends cleanly.
    bool isSeparator(char c)
    {
        return c == ' ' || c == '\t' || c == ',' || c == '\r';
    }

    // Reads the next field of [p, end) as a number; false when there is none or it is not one.
    // The field starts at fieldstart.
    bool nextNumber(const char*& p, const char* end, double& value, const char*& fieldstart)
    {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            return false;
        fieldstart = p;
        // from_chars takes no leading '+'.
        const char* start = *p == '+' ? p + 1 : p;
        const std::from_chars_result r = std::from_chars(start, end, value);
        // The number has to end at a separator or at the line's end: 12abc is refused, not read as
        // 12.
        if (r.ec != std::errc() || (r.ptr < end && !isSeparator(*r.ptr)))
            return false;
        p = r.ptr;
        return true;
    }

}

Parsed parse(const QByteArray& text)
{
    Parsed parsed;
    parsed.text = text;
    const char* base = parsed.text.constData();
    const char* p = base;
    const char* end = p + parsed.text.size();
    // One allocation for the lines, however many there are.
    const std::size_t lines = std::size_t(std::count(p, end, '\n')) + 1;
    parsed.lines.reserve(lines);
    parsed.values.reserve(3 * lines);
    std::size_t number = 0;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!eol)
            eol = end;
        ++number;
        const char* first = p;
        while (first < eol && (*first == ' ' || *first == '\t' || *first == '\r'))
            ++first;
        Line line;
        if (first == eol || *first == '#' || *first == '>') {
            const char* last = eol;
            if (last > p && last[-1] == '\r')
                --last;
            // Neither the newline nor a carriage return before it belongs to the recorded text.
            line.begin = std::size_t(p - base);
            line.length[0] = std::uint32_t(last - p);
        } else {
            const char* q = first;
            line.begin = std::size_t(first - base);
            for (int k = 0; k < 3; ++k) {
                const char* field = q;
                double value = 0;
                if (!nextNumber(q, eol, value, field)) {
                    // values may already hold one or two numbers of this line; it matches points
                    // only while badline is 0.
                    parsed.badline = number;
                    parsed.problem = "three numbers x, y and z expected";
                    return parsed;
                }
                // For "  1, 22 3" begin skips two blanks, the offsets are 0, 3, 6 and the lengths
                // 1, 2, 1.
                line.offset[k] = std::uint32_t(field - first);
                line.length[k] = std::uint32_t(q - field);
                parsed.values.push_back(value);
            }
            line.point = true;
            ++parsed.points;
        }
        parsed.lines.push_back(line);
        p = eol < end ? eol + 1 : end;
    }
    return parsed;
}

void appendPassed(std::string& out, const Parsed& parsed, const Line& line)
{
    out.append(parsed.text.constData() + line.begin, line.length[0]);
}

void appendField(std::string& out, const Parsed& parsed, const Line& line, int k)
{
    out.append(parsed.text.constData() + line.begin + line.offset[k], line.length[k]);
}

void appendNumber(std::string& out, double v, int digits)
{
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    char buffer[32];
    const std::to_chars_result r = digits > 0
        ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits)
        : std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

}
