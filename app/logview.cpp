#include "app/logview.h"
#include "app/logmodel.h"
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>

LogView::LogView(QWidget* parent)
    : QListView(parent)
    , logmodel(new LogModel(this))
{
    setModel(logmodel);
    // Equal rows let the view place millions of lines without measuring each one.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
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

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { followend = value >= verticalScrollBar()->maximum(); });
    connect(logmodel, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followend)
            scrollToBottom();
    });
}

void LogView::saveLogSlot()
{
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Log"), QString(), QStringLiteral("Text files (*.txt *.log)"));
    if (file.isEmpty())
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)
        || out.write(logmodel->text().toUtf8() + '\n') < 0 || !out.commit())
        QMessageBox::warning(this, QStringLiteral("Save Log"),
            QStringLiteral("The log could not be written to %1: %2").arg(file, out.errorString()));
}
