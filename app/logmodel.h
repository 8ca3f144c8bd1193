#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <deque>

// The lines of the log, one row each, with a cap: when more than maxlines are kept the oldest go,
// and a first row says how many went. Appending costs the same whatever the log holds.
class LogModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr std::size_t defaultmaxlines = 1000000;

    explicit LogModel(QObject* parent = nullptr);

    // Appends one row per line of every text (a text with line breaks spans several rows).
    void append(const QStringList& texts);
    void clear();
    void setMaxLines(std::size_t lines);
    std::size_t droppedLines() const { return dropped; }
    // Every kept row, the note on dropped lines first, joined by line breaks.
    QString text() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString droppedNote() const;
    int noteRows() const { return shownote ? 1 : 0; }

    std::deque<QString> lines;
    std::size_t maxlines = defaultmaxlines;
    std::size_t dropped = 0;
    bool shownote = false;
};
