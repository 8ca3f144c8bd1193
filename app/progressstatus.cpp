#include "app/progressstatus.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <memory>

ProgressStatus::ProgressStatus(QWidget* parent)
    : QWidget(parent)
    , label(new QLabel(this))
    , progressbar(new QProgressBar(this))
    , cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("progressstatus"));
    cancel->setObjectName(QStringLiteral("cancelprogress"));
    progressbar->setRange(0, 1000);
    progressbar->setTextVisible(false);
    progressbar->setMaximumWidth(200);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(progressbar);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled = true; });
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock = [timer] { return timer->elapsed(); };
    // Explicitly hidden, so that a status bar it is added to does not show it.
    hide();
}

ProgressStatus::~ProgressStatus()
{
    if (ProgressSink::installed() == this)
        ProgressSink::install(nullptr);
    if (showing)
        qApp->removeEventFilter(this);
}

void ProgressStatus::begin(const QString& what, bool cancellable)
{
    label->setText(what);
    progressbar->setValue(0);
    canstop = cancellable;
    cancelled = false;
    running = true;
    started = clock();
}

bool ProgressStatus::step(qint64 done, qint64 total)
{
    // A step from a worker thread can neither draw nor wait for a click.
    if (!running || QThread::currentThread() != thread())
        return true;
    if (!showing) {
        if (clock() - started < delay)
            return true;
        appear();
    }
    if (total > 0)
        progressbar->setValue(int(qBound<qint64>(0, done * 1000 / total, 1000)));
    // Paints the bar and lets a click on Cancel through; the event filter keeps every other
    // input away while the operation runs.
    QCoreApplication::processEvents();
    return !cancelled;
}

void ProgressStatus::end()
{
    running = false;
    disappear();
}

void ProgressStatus::appear()
{
    showing = true;
    cancel->setVisible(canstop);
    show();
    qApp->installEventFilter(this);
}

void ProgressStatus::disappear()
{
    if (!showing)
        return;
    showing = false;
    qApp->removeEventFilter(this);
    hide();
}

bool ProgressStatus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        break;
    default:
        return false;
    }
    // A window passes its input on to the widget under it, where it is decided.
    if (watched->isWindowType() && event->type() != QEvent::Shortcut)
        return false;
    return !(canstop && watched == cancel);
}
