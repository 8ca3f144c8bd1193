#pragma once

#include <QListView>

class LogModel;

// The "Log" dock's view: one row per logged line, in a fixed-pitch font, following the newest
// line while the user has not scrolled away from the end. Its context menu saves the log.
class LogView : public QListView
{
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    LogModel* logModel() const { return logmodel; }

public slots:
    void saveLogSlot();

private:
    LogModel* logmodel;
    bool followend = true;
};
