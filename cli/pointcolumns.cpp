/*
 * Turns text columns into points and passed-through lines, and cuts a stream into blocks of whole
 * lines. parse() records positions in the text it keeps instead of copying fields, so the append
 * functions can write a line or field back byte for byte. BlockReader::next() calls fill() until
 * its buffer holds lines to hand on, and keeps an unfinished line for the next block. Its
 * firstline, given to parse(), makes badline count from the start of the input, not of the block.
 */
#include "cli/pointcolumns.h"
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace pointcolumns {

namespace {

    bool isSeparator(char c)
    {
        // Counting '\r' as a separator keeps it out of the last field of a line that ends in
        // "\r\n".
        return c == ' ' || c == '\t' || c == ',' || c == '\r';
    }

    // A run of separators is skipped as one, so "1,,2" holds two fields and no empty one between
    // them.
    const char* skipSeparators(const char* p, const char* end)
    {
        while (p < end && isSeparator(*p))
            ++p;
        return p;
    }

    const char* fieldEnd(const char* p, const char* end)
    {
        while (p < end && !isSeparator(*p))
            ++p;
        return p;
    }

    // A field as the message quotes it, cut where it would make the line unreadable.
    std::string quotedField(const char* begin, const char* end)
    {
        constexpr std::ptrdiff_t longest = 40;
        std::string text(begin, std::size_t(std::min(end - begin, longest)));
        // Bytes of a binary file would garble the terminal the message goes to.
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        if (end - begin > longest)
            text += "...";
        return '\'' + text + '\'';
    }

    std::string fieldsFound(std::size_t count)
    {
        return "x, y and z expected, " + std::to_string(count)
            + (count == 1 ? " field found" : " fields found");
    }

    // Reads x, y and z from the point line [first, eol) into line and values; the problem when
    // the line is not exactly three finite numbers.
    std::string readPoint(
        const char* first, const char* eol, Line& line, std::vector<double>& values)
    {
        // Offsets count from first, which parse() stores as line.begin: "10,20 30" gives offsets
        // 0, 3 and 6, each with length 2.
        const char* q = first;
        for (int k = 0; k < 3; ++k) {
            q = skipSeparators(q, eol);
            if (q == eol)
                return fieldsFound(std::size_t(k));
            const char* end = fieldEnd(q, eol);
            // from_chars takes no leading '+'.
            const char* start = *q == '+' ? q + 1 : q;
            double value = 0;
            const std::from_chars_result r = std::from_chars(start, end, value);
            if (r.ec == std::errc::result_out_of_range)
                return quotedField(q, end) + " is beyond the range of numbers";
            // from_chars stops at the first character it cannot use, so "12abc" succeeds with
            // r.ptr at the 'a'; only a field used up to its end is a number.
            if (r.ec != std::errc() || r.ptr != end)
                return quotedField(q, end) + " is not a number";
            // nan and inf read as numbers, but no point lies there.
            if (!std::isfinite(value))
                return quotedField(q, end) + " is not a finite number";
            // Measured from q, not start, so a leading '+' stays part of the field when
            // appendField() writes it back.
            line.offset[k] = std::uint32_t(q - first);
            line.length[k] = std::uint32_t(end - q);
            // Values go in before the rest of the line is checked: after a bad line such as "1 2
            // x", values holds two numbers beyond the 3 * points of the good lines.
            values.push_back(value);
            q = end;
        }
        // A comment may follow the point, as it may stand on a line of its own.
        std::size_t count = 3;
        // Counts on past the third field so that the message gives the full number: "1 2 3 4 5 #
        // a" reports 5 fields. A '#' opens a comment only at the start of a field; "3#a" is read
        // as one field and refused.
        for (q = skipSeparators(q, eol); q < eol && *q != '#';
             q = skipSeparators(fieldEnd(q, eol), eol))
            ++count;
        return count == 3 ? std::string() : fieldsFound(count);
    }

}

Parsed parse(const QByteArray& text, std::size_t firstline)
{
    Parsed parsed;
    parsed.text = text;
    parsed.firstline = firstline;
    // The lines hold offsets from this base, not pointers, so they stay valid when a Parsed is
    // copied or moved. constData() also avoids the deep copy that a detaching data() could make.
    const char* base = parsed.text.constData();
    const char* p = base;
    const char* end = p + parsed.text.size();
    // One allocation for the lines, however many there are.
    const std::size_t lines = std::size_t(std::count(p, end, '\n')) + 1;
    parsed.lines.reserve(lines);
    parsed.values.reserve(3 * lines);
    // One below the first line, because the loop raises it before it looks at each line.
    std::size_t number = firstline - 1;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!eol)
            eol = end;
        ++number;
        const char* first = p;
        // A comma is not skipped here, so a line of commas alone is not taken for an empty one:
        // readPoint() refuses it with 0 fields found.
        while (first < eol && (*first == ' ' || *first == '\t' || *first == '\r'))
            ++first;
        Line line;
        if (first == eol || *first == '#' || *first == '>') {
            const char* last = eol;
            if (last > p && last[-1] == '\r')
                --last;
            // A line passed through starts at p, so its leading blanks are kept; only the '\r'
            // before the line break is dropped.
            line.begin = std::size_t(p - base);
            line.length[0] = std::uint32_t(last - p);
        } else {
            line.begin = std::size_t(first - base);
            const std::string problem = readPoint(first, eol, line, parsed.values);
            if (!problem.empty()) {
                parsed.badline = number;
                parsed.problem = problem;
                return parsed;
            }
            line.point = true;
            ++parsed.points;
        }
        parsed.lines.push_back(line);
        // Text that ends in a line break yields no extra empty line after it, and without a break
        // p stops at end instead of one past it.
        p = eol < end ? eol + 1 : end;
    }
    return parsed;
}

BlockReader::BlockReader(int fd)
    : fd(fd)
{
}

// Asks without waiting. poll() also reports a closed pipe as ready, so next() then goes on to
// fill(), which finds the end of the input.
bool BlockReader::moreWaiting() const
{
    pollfd waiting = { fd, POLLIN, 0 };
    return ::poll(&waiting, 1, 0) > 0;
}

// False with failure empty means the end of the input; false with failure set means an error.
// next() relies on that difference.
bool BlockReader::fill()
{
    char piece[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n > 0) {
            buffer.append(piece, int(n));
            consumed += std::uint64_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever started us: wait for it.
            pollfd waiting = { fd, POLLIN, 0 };
            ::poll(&waiting, 1, -1);
            continue;
        }
        if (n < 0)
            failure = std::strerror(errno);
        return false;
    }
}

bool BlockReader::next(QByteArray& block, std::size_t& firstline)
{
    for (;;) {
        const int lastbreak = buffer.lastIndexOf('\n');
        const bool whole = lastbreak >= 0;
        if (ended && buffer.isEmpty())
            return false;
        // The line that has not ended yet (or the last line of the input) within its limit.
        const std::size_t open = std::size_t(buffer.size() - (lastbreak + 1));
        if (open > linelimit) {
            toolong = nextline
                + std::size_t(whole
                        ? std::count(buffer.constBegin(), buffer.constBegin() + lastbreak + 1, '\n')
                        : 0);
            return false;
        }
        // Lines are handed on when the block is large enough or nothing more is waiting. With "1 2
        // 3\n4 5" buffered and an idle pipe, the first line goes out and "4 5" stays; with no line
        // break at all, fill() waits for more.
        if (ended || (whole && (std::size_t(buffer.size()) >= blocksize || !moreWaiting()))) {
            const int length = ended ? buffer.size() : lastbreak + 1;
            block = buffer.left(length);
            buffer.remove(0, length);
            firstline = nextline;
            nextline += std::size_t(std::count(block.constBegin(), block.constEnd(), '\n'));
            return true;
        }
        if (!fill()) {
            if (!failure.empty())
                return false;
            // The loop runs once more, so that a last line without its line break is still handed
            // on before next() returns false.
            ended = true;
        }
    }
}

void appendPassed(std::string& out, const Parsed& parsed, const Line& line)
{
    // The line break is not part of the stored length, so none is appended here.
    out.append(parsed.text.constData() + line.begin, line.length[0]);
}

void appendField(std::string& out, const Parsed& parsed, const Line& line, int k)
{
    out.append(parsed.text.constData() + line.begin + line.offset[k], line.length[k]);
}

void appendNumber(std::string& out, double v, int digits)
{
    // to_chars would write "nan", possibly with a sign.
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    // The longest shortest form of a double, such as -2.2250738585072014e-308, takes 24
    // characters.
    char buffer[32];
    // The general format changes to an exponent when digits cannot reach the units: 1234.5 with 3
    // digits becomes 1.23e+03.
    const std::to_chars_result r = digits > 0
        ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits)
        : std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

}
