/*
 * Splits logged texts into rows, cuts overlong ones and keeps them in a deque bounded by row count
 * and estimated bytes. Appending and changing a bound both end in trim, which drops from the
 * front, and noteDropped, which shows or refreshes the note row. The dropped counter gives a row a
 * lasting position, dropped plus its deque index, by which the first new message is found after
 * older rows have gone.
 */
#include "app/logmodel.h"

namespace {

// What a row costs: its characters, the string's own header and the allocator's rounding, and
// its place in the list.
std::size_t rowBytes(const QString& row)
{
    // A row of 10 characters takes 24 + 11 * 2 = 46 bytes, rounded to 64, plus the QString itself.
    const std::size_t block = 24 + (std::size_t(row.size()) + 1) * sizeof(QChar);
    return (block + 8 + 15) / 16 * 16 + sizeof(QString);
}

QString cutRow(QString row)
{
    if (row.size() <= LogModel::maxlinechars) {
        // A line read from a file may come with room to spare; the log keeps only its text.
        row.squeeze();
        return row;
    }
    // Never keep half of a surrogate pair.
    int keep = LogModel::maxlinechars;
    if (row.at(keep - 1).isHighSurrogate())
        --keep;
    // A row of 10005 plain characters keeps 10000 and ends in "[5 more characters not kept]".
    const int left = row.size() - keep;
    row.truncate(keep);
    row += QStringLiteral(" [%1 more characters not kept]").arg(left);
    row.squeeze();
    return row;
}

}

LogModel::LogModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void LogModel::append(const QStringList& texts)
{
    append(texts, QVector<LogSink::Kind>());
}

void LogModel::append(const QStringList& texts, const QVector<LogSink::Kind>& kinds)
{
    QStringList rows;
    std::int64_t firstmessage = -1;
    for (int i = 0; i < texts.size(); ++i) {
        const LogSink::Kind kind = i < kinds.size() ? kinds[i] : LogSink::Message;
        // Taken before the text's own rows are added, so it is the index of its first row.
        if (kind == LogSink::Message && firstmessage < 0)
            firstmessage = rows.size();
        // Empty parts are kept: "a" with a trailing line break gives two rows, the second one
        // empty.
        if (texts[i].contains(QLatin1Char('\n')))
            for (const QString& r : texts[i].split(QLatin1Char('\n')))
                rows += cutRow(r);
        else
            rows += cutRow(texts[i]);
    }
    if (rows.isEmpty())
        return;
    const std::size_t droppedbefore = dropped;
    // The lasting position of the first new row: with 100 rows dropped and 40 kept it is 140.
    const std::int64_t start = std::int64_t(dropped + lines.size());
    if (firstmessage >= 0 && firstnewmessage < 0)
        firstnewmessage = start + firstmessage;

    // Rows that would be dropped at once are never inserted.
    int skip = 0;
    std::size_t tailbytes = 0;
    // Counts from the newest row back. With maxlines 3 and five short rows, the row at index 1
    // would be the fourth, so skip becomes 2.
    for (int i = rows.size() - 1; i >= 0; --i) {
        tailbytes += rowBytes(rows[i]);
        if (std::size_t(rows.size() - i) > maxlines || tailbytes > maxbytes) {
            skip = i + 1;
            break;
        }
    }
    if (skip > 0) {
        // Everything kept goes, then the part of the new rows that fits is inserted.
        const std::size_t all = lines.size();
        if (all > 0) {
            beginRemoveRows(QModelIndex(), noteRows(), noteRows() + int(all) - 1);
            lines.clear();
            bytes = 0;
            endRemoveRows();
        }
        // The skipped rows count as dropped although they were never inserted, or later positions
        // would be off.
        dropped += all + std::size_t(skip);
        rows.erase(rows.begin(), rows.begin() + skip);
    }
    if (!rows.isEmpty()) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + rows.size() - 1);
        for (QString& r : rows) {
            bytes += rowBytes(r);
            lines.push_back(std::move(r));
        }
        endInsertRows();
    }
    trim();
    noteDropped(droppedbefore);
}

void LogModel::trim()
{
    std::size_t excess = 0;
    std::size_t freed = 0;
    // Counts first, so that the views hear of one removal instead of one for each row.
    while (
        excess < lines.size() && (lines.size() - excess > maxlines || bytes - freed > maxbytes)) {
        freed += rowBytes(lines[excess]);
        ++excess;
    }
    if (excess > 0) {
        const int firstline = noteRows();
        beginRemoveRows(QModelIndex(), firstline, firstline + int(excess) - 1);
        lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(excess));
        bytes -= freed;
        endRemoveRows();
        dropped += excess;
    }
}

void LogModel::noteDropped(std::size_t before)
{
    if (dropped == before)
        return;
    if (!shownote) {
        beginInsertRows(QModelIndex(), 0, 0);
        // Changes noteRows from 0 to 1, so it must stand between the begin and end of the
        // insertion.
        shownote = true;
        endInsertRows();
    } else {
        const QModelIndex note = index(0);
        emit dataChanged(note, note);
    }
}

void LogModel::clear()
{
    beginResetModel();
    lines.clear();
    bytes = 0;
    dropped = 0;
    firstnewmessage = -1;
    shownote = false;
    endResetModel();
}

void LogModel::setMaxLines(std::size_t m)
{
    maxlines = std::max<std::size_t>(m, 1);
    const std::size_t before = dropped;
    trim();
    noteDropped(before);
}

void LogModel::setMaxBytes(std::size_t b)
{
    maxbytes = std::max<std::size_t>(b, 1);
    const std::size_t before = dropped;
    trim();
    noteDropped(before);
}

int LogModel::takeFirstNewMessageRow()
{
    const std::int64_t first = firstnewmessage;
    firstnewmessage = -1;
    if (first < 0 || lines.empty())
        return -1;
    // With first 140 and 150 dropped this is -10, which becomes the first kept row.
    const std::int64_t kept = first - std::int64_t(dropped);
    return noteRows() + int(std::max<std::int64_t>(kept, 0));
}

QString LogModel::droppedNote() const
{
    return QStringLiteral("[%1 earlier lines dropped]").arg(qulonglong(dropped));
}

QString LogModel::text() const
{
    QString all;
    if (shownote)
        all += droppedNote() + QLatin1Char('\n');
    bool first = true;
    for (const QString& l : lines) {
        if (!first)
            all += QLatin1Char('\n');
        all += l;
        first = false;
    }
    return all;
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines.size()) + noteRows();
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    if (index.row() < noteRows())
        return droppedNote();
    const QString& line = lines[std::size_t(index.row() - noteRows())];
    if (!line.contains(QLatin1Char('\t')))
        return line;
    // Item views do not expand tabs; expand them to stops of eight columns.
    QString shown;
    for (QChar c : line) {
        // After 3 characters a tab gives 5 spaces, after 8 it gives 8.
        if (c == QLatin1Char('\t'))
            shown += QString(8 - shown.size() % 8, QLatin1Char(' '));
        else
            shown += c;
    }
    return shown;
}
