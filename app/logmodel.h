#pragma once

#include "model/logsink.h"
#include <QAbstractListModel>
#include <QStringList>
#include <cstdint>
#include <deque>

// The lines of the log, one row each, bounded by lines and by bytes: when more are kept the
// oldest go, and a first row says how many went. A single very long line is kept cut, so one
// line cannot fill the log. Appending costs the same whatever the log holds.
class LogModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr std::size_t defaultmaxlines = 1000000;
    static constexpr std::size_t defaultmaxbytes = 16 * 1024 * 1024;
    // Characters kept of one line; the rest is replaced by a note of how much was left out.
    static constexpr int maxlinechars = 10000;

    explicit LogModel(QObject* parent = nullptr);

    // Appends one row per line of every text (a text with line breaks spans several rows).
    void append(const QStringList& texts);
    // The same, with the kind of each text (a message by default).
    void append(const QStringList& texts, const QVector<LogSink::Kind>& kinds);
    void clear();
    void setMaxLines(std::size_t lines);
    void setMaxBytes(std::size_t bytes);
    std::size_t droppedLines() const { return dropped; }
    // What the kept rows take, as counted against the byte bound.
    std::size_t keptBytes() const { return bytes; }
    // Every kept row, the note on dropped lines first, joined by line breaks.
    QString text() const;
    // The row of the first message appended since the last call, or -1 when there was none;
    // the first kept row when that message has been dropped since.
    int takeFirstNewMessageRow();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString droppedNote() const;
    int noteRows() const { return shownote ? 1 : 0; }
    // Drops rows from the front until both bounds hold.
    void trim();
    // Shows or updates the note on dropped lines when lines were dropped since before.
    void noteDropped(std::size_t before);

    std::deque<QString> lines;
    std::size_t maxlines = defaultmaxlines;
    std::size_t maxbytes = defaultmaxbytes;
    std::size_t bytes = 0;
    std::size_t dropped = 0;
    // Position of the first new message counted over every row ever appended; -1 for none.
    std::int64_t firstnewmessage = -1;
    bool shownote = false;
};
