#pragma once

#include <QByteArray>
#include <QString>
#include <QStringRef>
#include <QVector>

class QIODevice;

// The lines of a text file, one at a time, each at most a limit long. A longer line is read to
// its end in small pieces and dropped, so a file of one line of hundreds of megabytes costs the
// limit in memory, not the line (and not the line once more for every field split from it).
class LineReader
{
public:
    // Far longer than any line of the files this program reads.
    static constexpr int defaultlimit = 1 << 20;

    explicit LineReader(QIODevice& device, int limit = defaultlimit);

    // The next line without its line break (LF or CR LF), and the first without a UTF-8 byte order
    // mark. False at the end of the device. A line longer than the limit gives an empty line and
    // isTooLong().
    bool next(QByteArray& line);
    bool isTooLong() const { return toolong; }
    // Whether a lone CR ends a line too, as in files from old Macintosh programs and files edited
    // on several systems (LF, CR LF and CR mixed). The device is then read in blocks, as bytes
    // (whatever its text mode), so nothing else may read it while the reader is in use; off by
    // default, when each line is read from the device as it comes.
    void setAnyLineEnd(bool any) { anyend = any; }
    // Whether a line longer than the limit gives its first bytes (up to the limit, cut back to
    // the start of a UTF-8 character) instead of an empty line; off by default.
    void setKeepHead(bool keep) { keephead = keep; }
    // With setKeepHead, the length of the whole line last read in UTF-16 units, as a QString
    // of the decoded line would have it.
    qint64 utf16Length() const { return length16; }
    // The number of the line last read, from 1.
    qint64 lineNumber() const { return number; }
    int limit() const { return maximum; }
    // The device read.
    QIODevice& source() const { return device; }
    // How far the reading is in the device, in bytes: the end of the last line given, not of the
    // block read ahead.
    qint64 position() const;
    bool atEnd() const;

    // A line decoded as a text stream decodes it by default: in the locale's encoding.
    static QString localText(const QByteArray& line);

    // The fields of line between separators, as views into it, scanned only up to the first field
    // after `maximum` ones: a line with more fields gives maximum + 1 of them, however many it
    // has. Splitting a line first would take memory for every field before counting them.
    static QVector<QStringRef> fields(const QString& line, QChar separator, int maximum);
    // The fields as strings, the same way.
    static QStringList fieldList(const QString& line, QChar separator, int maximum);

private:
    bool nextAnyEnd(QByteArray& line);
    // Fills pending with the next block of the device; false at its end.
    bool refill();

    QIODevice& device;
    int maximum;
    QByteArray buffer;
    bool toolong = false;
    bool keephead = false;
    qint64 length16 = 0;
    qint64 number = 0;
    bool anyend = false;
    // With anyend: the bytes read ahead, from pendingat on.
    QByteArray pending;
    int pendingat = 0;
};
