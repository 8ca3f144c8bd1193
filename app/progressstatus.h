#pragma once

#include "model/progresssink.h"
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The status bar's progress: what runs, a bar and "Cancel" for a reading. It appears only once
// an operation has taken longer than the delay, so quick ones do not flicker, and hides at the
// end. While it shows, the window keeps painting but takes no input other than the button.
class ProgressStatus : public QWidget, public ProgressSink
{
    Q_OBJECT
public:
    explicit ProgressStatus(QWidget* parent = nullptr);
    ~ProgressStatus() override;

    void begin(const QString& what, bool cancellable) override;
    bool step(qint64 done, qint64 total) override;
    void end() override;

    // How long an operation runs before the progress shows, and the clock it is measured with
    // (milliseconds); both replaceable so that a test needs no slow operation.
    void setDelay(qint64 milliseconds) { delay = milliseconds; }
    void setClock(std::function<qint64()> milliseconds) { clock = std::move(milliseconds); }

    QProgressBar* bar() const { return progressbar; }
    QPushButton* cancelButton() const { return cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appear();
    void disappear();

    QLabel* label;
    QProgressBar* progressbar;
    QPushButton* cancel;
    std::function<qint64()> clock;
    qint64 delay = 1000;
    qint64 started = 0;
    bool running = false;
    bool canstop = false;
    bool cancelled = false;
    bool showing = false;
};
