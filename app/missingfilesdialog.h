#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class MassItem;
class Project;
class ObservationSet;
class QLabel;
class QPushButton;

// Lists the data files of an opened project that could not be read, each with "Locate..." and
// "Skip". A skipped file stays a placeholder that is saved unchanged. The dialog does not block:
// the project is already open and usable behind it, and it closes itself once every file is
// located or skipped.
class MissingFilesDialog : public QDialog
{
    Q_OBJECT

public:
    // Exactly one of set and body (one with a data file, a cloud) is given.
    struct Entry
    {
        QString name;
        QString path;
        ObservationSet* set = nullptr;
        MassItem* body = nullptr;
    };

    MissingFilesDialog(
        QWidget* parent, Project* document, const QString& project, const QList<Entry>& entries);

    // The data files of document that could not be read.
    static QList<Entry> missingEntries(const Project* document);
    // Opens the dialog, not modal, on the data files of document (just opened from file) that
    // could not be read; returns how many there are (then none is opened when 0).
    static int openFor(QWidget* parent, Project* document, const QString& file);

    int count() const { return int(rows.size()); }
    // Reads the row's set or body from file; true when the file was taken. A file that cannot be
    // used is named in a message and the row stays open.
    bool locate(int row, const QString& file);
    void skip(int row);

private:
    struct Row
    {
        Entry entry;
        QLabel* status = nullptr;
        QPushButton* locatebutton = nullptr;
        QPushButton* skipbutton = nullptr;
        bool settled = false;
    };

    void chooseAndLocate(int row);
    void settle(int row, const QString& status);

    Project* document;
    QList<Row> rows;
};
