#pragma once

#include <QListView>
#include <QTimer>

class LogModel;
class QAction;

// The "Log" dock's view: one row per logged line, in a fixed-pitch font, following the newest
// line while the user has not scrolled away from the end. Rows arrive one at a time; the view
// lays them out and scrolls once they stop arriving, not once per row. Its context menu saves
// the log and chooses whether every line read from a file is logged.
class LogView : public QListView
{
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    LogModel* logModel() const { return logmodel; }
    QAction* echoAction() const { return echoaction; }
    // Scrolls, once the rows logged so far are laid out, to the first message logged since the
    // program last waited for the user, so that a reading's problems are in view rather than
    // its end.
    void showFirstNewMessage();

public slots:
    void saveLogSlot();

private:
    void settle();

    LogModel* logmodel;
    QAction* echoaction;
    QTimer settletimer;
    bool followend = true;
    bool showmessage = false;
};
