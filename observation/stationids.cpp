/*
 * Packs ids into one byte array and finds them again by a sparse index plus a short scan. Each
 * append ends its id with a line feed, which at() counts, so an id holding one would shift those
 * after it.
 */
#include "observation/stationids.h"
#include <cstring>

void StationIds::append(const QString& id)
{
    append(QStringRef(&id));
}

void StationIds::append(const QStringRef& id)
{
    // Noted before the id's bytes go in, so the offset is where this id begins.
    if (count % step == 0)
        starts.push_back(std::uint32_t(text.size()));
    // Most ids are ASCII: their bytes go in as they are, without a converted copy each.
    bool ascii = true;
    for (const QChar c : id)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        for (const QChar c : id)
            text += char(c.unicode());
    } else {
        text += id.toUtf8();
    }
    text += '\n';
    ++count;
}

void StationIds::append(const StationIds& other)
{
    for (std::size_t i = 0; i < other.size(); ++i)
        append(other.at(i));
}

void StationIds::clear()
{
    text.clear();
    text.squeeze();
    starts.clear();
    starts.shrink_to_fit();
    count = 0;
}

void StationIds::reserve(std::size_t stations, std::size_t bytes)
{
    starts.reserve(stations / step + 1);
    text.reserve(int(bytes));
}

QString StationIds::at(std::size_t i) const
{
    if (i >= count)
        return QString();
    const char* data = text.constData();
    const char* end = data + text.size();
    const char* p = data + starts[i / step];
    // Id 70 starts from starts[2], the offset of id 64, and skips 6 line feeds. The check of i
    // against count guarantees that each search finds one.
    for (std::size_t k = i % step; k > 0; --k)
        p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))) + 1;
    const char* e = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    return QString::fromUtf8(p, int(e - p));
}

std::size_t StationIds::memoryBytes() const
{
    return std::size_t(text.capacity()) + starts.capacity() * sizeof(std::uint32_t);
}
