#include "model/linereader.h"
#include <QIODevice>
#include <QStringList>
#include <QTextCodec>
#include <algorithm>

namespace {

// The UTF-16 units of UTF-8 bytes: one for every byte that starts a character, two for a
// character outside the basic plane.
qint64 utf16Units(const char* bytes, qint64 n)
{
    qint64 units = 0;
    for (qint64 i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        units += (b & 0xC0) != 0x80 ? 1 : 0;
        units += b >= 0xF0 ? 1 : 0;
    }
    return units;
}

}

LineReader::LineReader(QIODevice& device, int limit)
    : device(device)
    , maximum(limit)
{
}

bool LineReader::atEnd() const
{
    return pendingat >= pending.size() && device.atEnd();
}

qint64 LineReader::position() const
{
    return anyend ? device.pos() - (pending.size() - pendingat) : device.pos();
}

bool LineReader::refill()
{
    constexpr int block = 1 << 16;
    pending.remove(0, pendingat);
    pendingat = 0;
    const int had = pending.size();
    pending.resize(had + block);
    // The bytes as they are: a text-mode device would drop every lone CR, and with it the line
    // break.
    const bool text = device.isTextModeEnabled();
    device.setTextModeEnabled(false);
    const qint64 n = device.read(pending.data() + had, block);
    device.setTextModeEnabled(text);
    pending.resize(had + int(std::max<qint64>(0, n)));
    return n > 0;
}

bool LineReader::nextAnyEnd(QByteArray& line)
{
    bool any = false;
    qint64 length = 0;
    length16 = 0;
    for (;;) {
        const char* data = pending.constData();
        const int size = pending.size();
        int end = pendingat;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end > pendingat) {
            any = true;
            const int take = int(std::min<qint64>(end - pendingat, maximum + 1 - line.size()));
            if (take > 0)
                line.append(data + pendingat, take);
            length += end - pendingat;
            if (keephead)
                length16 += utf16Units(data + pendingat, end - pendingat);
        }
        if (end < size) {
            // A CR LF is one line break: the LF may still be in the device.
            if (data[end] == '\r' && end + 1 == size) {
                pendingat = end;
                if (refill() && pending.at(1) == '\n')
                    pendingat = 2;
                else
                    pendingat = 1;
            } else {
                pendingat = end + (data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
            }
            any = true;
            break;
        }
        pendingat = size;
        if (!refill())
            break;
    }
    if (!any)
        return false;
    ++number;
    if (length > maximum) {
        toolong = true;
        if (keephead) {
            int keep = maximum;
            while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80)
                --keep;
            line.truncate(keep);
        } else {
            line.clear();
        }
        return true;
    }
    if (number == 1 && line.startsWith("\xEF\xBB\xBF")) {
        line.remove(0, 3);
        --length16;
    }
    return true;
}

bool LineReader::next(QByteArray& line)
{
    toolong = false;
    if (anyend) {
        line.clear();
        return nextAnyEnd(line);
    }
    line.clear();
    if (device.atEnd())
        return false;
    // Room for the limit, a line break and the terminating zero that readLine writes.
    if (buffer.size() < maximum + 2)
        buffer.resize(maximum + 2);
    const qint64 n = device.readLine(buffer.data(), maximum + 2);
    if (n <= 0)
        return false;
    ++number;
    qint64 length = n;
    const bool ended = buffer[int(n - 1)] == '\n';
    if (ended) {
        --length;
    } else if (n > maximum) {
        // The rest of the line is read in pieces and let go.
        toolong = true;
        if (keephead)
            length16 = utf16Units(buffer.constData(), n);
        char piece[65536];
        for (;;) {
            const qint64 m = device.readLine(piece, sizeof piece);
            const bool last = m <= 0 || piece[m - 1] == '\n';
            if (keephead && m > 0)
                length16 += utf16Units(piece, last ? m - 1 : m);
            if (last)
                break;
        }
        if (keephead) {
            int keep = maximum;
            // Not into the middle of a character.
            while (keep > 0 && (static_cast<unsigned char>(buffer[keep]) & 0xC0) == 0x80)
                --keep;
            line = QByteArray(buffer.constData(), keep);
        }
        return true;
    }
    if (length > 0 && buffer[int(length - 1)] == '\r')
        --length;
    int start = 0;
    // A UTF-8 byte order mark belongs to the encoding, not to the first line (a text stream
    // drops it too).
    if (number == 1 && length >= 3 && buffer.startsWith("\xEF\xBB\xBF"))
        start = 3;
    line = QByteArray(buffer.constData() + start, int(length) - start);
    if (keephead)
        length16 = utf16Units(line.constData(), line.size());
    return true;
}

QString LineReader::localText(const QByteArray& line)
{
    static QTextCodec* const codec = QTextCodec::codecForLocale();
    return codec->toUnicode(line);
}

QVector<QStringRef> LineReader::fields(const QString& line, QChar separator, int maximum)
{
    QVector<QStringRef> result;
    int start = 0;
    for (;;) {
        const int end = line.indexOf(separator, start);
        result.append(line.midRef(start, end < 0 ? -1 : end - start));
        if (end < 0 || result.size() > maximum)
            break;
        start = end + 1;
    }
    return result;
}

QStringList LineReader::fieldList(const QString& line, QChar separator, int maximum)
{
    QStringList result;
    for (const QStringRef& f : fields(line, separator, maximum))
        result << f.toString();
    return result;
}
