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
    // The number of the first line of the text in its file (1-based).
    std::size_t firstline = 1;
    // The first line that is neither a point nor passed through (its number in the file), 0 when
    // none, and why.
    std::size_t badline = 0;
    std::string problem;
};

// Splits text into lines and reads x, y and z from every line that is not passed through; the
// text's first line is line firstline of its file. A line that does not hold exactly three
// fields, or a field that is not a finite number, stops the reading.
Parsed parse(const QByteArray& text, std::size_t firstline = 1);

// Reads a file descriptor in blocks of whole lines, so that a file of any length, or a stream
// that never ends, is read in the memory of one block. A block is handed on as soon as the
// input waiting has been read, so that a pipe fed line by line gets its answers line by line.
class BlockReader
{
public:
    // Blocks are read up to about this size; a line may not be longer.
    static constexpr std::size_t blocksize = std::size_t(1) << 19;
    static constexpr std::size_t linelimit = std::size_t(1) << 20;

    explicit BlockReader(int fd);

    // The next block of whole lines (the last line of the input may lack its line break), and the
    // number of its first line. False at the end of the input, after an error (error() says
    // which) and when a line is longer than linelimit (tooLongLine() gives its number).
    bool next(QByteArray& block, std::size_t& firstline);
    const std::string& error() const { return failure; }
    std::size_t tooLongLine() const { return toolong; }
    // The bytes read so far.
    std::uint64_t bytesRead() const { return consumed; }

private:
    // Reads what the descriptor gives at once into the buffer; false at its end or on an error.
    bool fill();
    bool moreWaiting() const;

    int fd;
    QByteArray buffer;
    std::size_t nextline = 1;
    std::size_t toolong = 0;
    std::uint64_t consumed = 0;
    bool ended = false;
    std::string failure;
};

// Appends a line passed through, or field k of a point, as it stands in the text.
void appendPassed(std::string& out, const Parsed& parsed, const Line& line);
void appendField(std::string& out, const Parsed& parsed, const Line& line, int k);

// The shortest text that reads back as v, or v with at most digits significant digits when
// digits > 0; "NaN" for a value that is not a number.
void appendNumber(std::string& out, double v, int digits = 0);

}
