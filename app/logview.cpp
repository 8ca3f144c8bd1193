#include "app/logview.h"
#include "app/logmodel.h"
#include "model/filewriting.h"
#include "model/logsink.h"
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QScrollBar>

LogView::LogView(QWidget* parent)
    : QListView(parent)
    , logmodel(new LogModel(this))
    , echoaction(new QAction(QStringLiteral("Log every line read"), this))
{
    setModel(logmodel);
    // Equal rows let the view place millions of lines without measuring each one, in one pass:
    // a layout in batches would leave a row to scroll to unplaced.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* save = new QAction(QStringLiteral("Save Log..."), this);
    connect(save, &QAction::triggered, this, &LogView::saveLogSlot);
    addAction(save);
    echoaction->setObjectName(QStringLiteral("echoaction"));
    echoaction->setCheckable(true);
    echoaction->setChecked(LogSink::echoLines());
    connect(echoaction, &QAction::toggled, this, [](bool on) { LogSink::setEchoLines(on); });
    addAction(echoaction);

    // Scrolling to a row lays out every row first; done for each row logged, a long log would
    // be laid out once per line. The timer runs once the rows logged in one go are in.
    settletimer.setSingleShot(true);
    settletimer.setInterval(0);
    connect(&settletimer, &QTimer::timeout, this, &LogView::settle);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!settletimer.isActive())
            followend = value >= verticalScrollBar()->maximum();
    });
    connect(logmodel, &QAbstractItemModel::rowsInserted, this, [this] { settletimer.start(); });
}

void LogView::showFirstNewMessage()
{
    showmessage = true;
    settletimer.start();
}

void LogView::settle()
{
    // Messages are new from one return to the event loop to the next: what one reading, or one
    // opening with all its readings, logged.
    const int row = logmodel->takeFirstNewMessageRow();
    if (showmessage) {
        showmessage = false;
        if (row >= 0) {
            scrollTo(logmodel->index(row), QAbstractItemView::PositionAtTop);
            followend = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
            return;
        }
    }
    if (followend)
        scrollToBottom();
}

void LogView::saveLogSlot()
{
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Log"), QString(), QStringLiteral("Text files (*.txt *.log)"));
    if (file.isEmpty())
        return;
    QString reason;
    if (!writeWholeFile(file, logmodel->text().toUtf8() + '\n', &reason))
        QMessageBox::warning(this, QStringLiteral("Save Log"),
            QStringLiteral("The log could not be written to %1: %2").arg(file, reason));
}
