#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The window state kept beside a project; each value only if its key is in the file.
//
// The file comes with the project from whoever sent it, so none of it is handed to Qt's own state
// decoding (QMainWindow::restoreState, QSplitter::restoreState, restoreGeometry trust what they
// read and a crafted state crashes or hangs them). Every value is a plain number or word in a key
// of its own, read here by a reader of our own without QSettings, which would decode "@Variant"
// values with QDataStream. The reader only checks the syntax and that sizes are sizes; whether a
// value fits the screen and the widgets is for the window that applies it to decide.
struct DockWindowState
{
    QString name; // the dock's object name
    std::optional<int> area; // a Qt::DockWidgetArea: 1 left, 2 right, 4 top, 8 bottom
    std::optional<bool> visible;
    std::optional<QSize> size;
};

struct SectionWindowState
{
    std::optional<QRect> geometry; // the sub-window in the work area
    std::optional<QList<int>> splitter; // the pane sizes, top to bottom
};

// An open data table window: the position of its set in the set list and the sub-window.
struct TableWindowState
{
    int set = 0;
    QRect geometry;
};

// The map window: the sub-window and, once the user zoomed or panned, the view: the map point at
// the middle (m) and the pixels per metre.
struct MapWindowState
{
    std::optional<QRect> geometry;
    std::optional<std::array<double, 3>> view;
};

struct WindowState
{
    std::optional<QSize> size;
    std::optional<QPoint> pos;
    std::vector<DockWindowState> docks; // reading: those asked for, in that order
    std::vector<SectionWindowState> sections; // by position in the section list
    // Reading: none unless the file holds a count of them.
    std::optional<std::vector<TableWindowState>> tables;
    // Reading: only when the file holds the map window. Writing: none takes the map's keys out.
    std::optional<MapWindowState> map;
    // Reading: one line for each value or key left out.
    QStringList log;
};

// Beside the project: same folder, the name up to its first dot, ".ini".
QString windowStatePath(const QString& projectfile);
// The main window's values, those of the docks named and those of the first `sections` cross
// sections. A file that is not there gives no values; one that is not a regular file, or is too
// large to be a window state, gives none and a log line.
WindowState readWindowState(
    const QString& path, int sections, const QStringList& docks = QStringList());
WindowState parseWindowState(
    const QByteArray& text, int sections, const QStringList& docks = QStringList());
// Sets the values that are there; keys already in the file stay, except the binary states that
// older versions wrote and this one no longer reads. False when it cannot be written.
bool writeWindowState(const QString& path, const WindowState& state);
