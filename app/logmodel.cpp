#include "app/logmodel.h"

LogModel::LogModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void LogModel::append(const QStringList& texts)
{
    QStringList rows;
    for (const QString& t : texts)
        rows += t.split(QLatin1Char('\n'));
    if (rows.isEmpty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + rows.size() - 1);
    for (QString& r : rows)
        lines.push_back(std::move(r));
    endInsertRows();

    if (lines.size() <= maxlines)
        return;
    const std::size_t excess = lines.size() - maxlines;
    const int firstline = noteRows();
    beginRemoveRows(QModelIndex(), firstline, firstline + int(excess) - 1);
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(excess));
    endRemoveRows();
    dropped += excess;
    if (!shownote) {
        beginInsertRows(QModelIndex(), 0, 0);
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
    dropped = 0;
    shownote = false;
    endResetModel();
}

void LogModel::setMaxLines(std::size_t m)
{
    maxlines = std::max<std::size_t>(m, 1);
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
        if (c == QLatin1Char('\t'))
            shown += QString(8 - shown.size() % 8, QLatin1Char(' '));
        else
            shown += c;
    }
    return shown;
}
