#include "cli/pointcolumns.h"
#include <charconv>
#include <cmath>
#include <cstring>

namespace pointcolumns {

namespace {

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
            line.passed = { std::size_t(p - base), std::size_t(last - p) };
        } else {
            const char* q = first;
            double* values[3] = { &line.x, &line.y, &line.z };
            for (int k = 0; k < 3; ++k) {
                const char* field = q;
                if (!nextNumber(q, eol, *values[k], field)) {
                    parsed.badline = number;
                    parsed.problem = "three numbers x, y and z expected";
                    return parsed;
                }
                line.fields[k] = { std::size_t(field - base), std::size_t(q - field) };
            }
            line.point = true;
            ++parsed.points;
        }
        parsed.lines.push_back(std::move(line));
        p = eol < end ? eol + 1 : end;
    }
    return parsed;
}

void appendSpan(std::string& out, const Parsed& parsed, const Line::Span& span)
{
    out.append(parsed.text.constData() + span.begin, span.length);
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
