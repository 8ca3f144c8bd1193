#pragma once

#include <QByteArray>
#include <QString>
#include <QStringRef>
#include <cstddef>
#include <cstdint>
#include <vector>

// The station ids of a set's points, in point order. A survey of millions of stations keeps its
// ids as their UTF-8 bytes one after another, each ended by a line feed (a line of the file
// cannot hold one), with the start of every 32nd: about one byte per station besides the ids
// themselves, where a string per station would take some forty. A set without ids holds nothing.
class StationIds
{
public:
    void append(const QString& id);
    void append(const QStringRef& id);
    void append(const StationIds& other);
    void clear();
    void reserve(std::size_t stations, std::size_t bytes);

    bool isEmpty() const { return count == 0; }
    std::size_t size() const { return count; }
    // The id of station i; an empty text past the end.
    QString at(std::size_t i) const;
    // What the ids take in memory, in bytes.
    std::size_t memoryBytes() const;

private:
    static constexpr std::size_t step = 32;
    QByteArray text;
    std::vector<std::uint32_t> starts;
    std::size_t count = 0;
};
