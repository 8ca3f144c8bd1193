/*
 * Lists the data files a project could not read and lets the user locate or skip them one by one.
 * missingEntries collects the observation sets and bodies concerned, openFor shows a dialog for
 * them, and a row's buttons lead to chooseAndLocate or skip. Both paths end in settle, which
 * closes the dialog once no row is open. The project can change while the dialog is up, so locate
 * checks that the set or body is still there before using its pointer.
 */
#include "app/missingfilesdialog.h"

#include "editors/pathtypequestion.h"
#include "model/bodykind.h"
#include "model/displayname.h"
#include "model/massitem.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Paths are shown in one line; the whole path is in the tool tip.
constexpr int pathlimit = 80;

}

MissingFilesDialog::MissingFilesDialog(
    QWidget* parent, Project* document, const QString& project, const QList<Entry>& entries)
    : QDialog(parent)
    , document(document)
{
    setObjectName(QStringLiteral("missingFilesDialog"));
    setWindowTitle(QStringLiteral("Missing Data Files"));
    // The dialog owns itself: openFor keeps no pointer to it, and without this attribute a closed
    // dialog would stay alive until its parent goes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("%1 refers to %2 data file%3 that could not be read. Locate each file, or "
                       "skip it: a skipped file is kept in the project as a placeholder and "
                       "saved unchanged; it can be located later from its context menu or "
                       "editor.")
            .arg(DisplayName::cut(project, DisplayName::listlimit))
            .arg(entries.size())
            .arg(entries.size() == 1 ? QString() : QStringLiteral("s")),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The table and the labels and buttons below are created without a parent; the grid hands its
    // widgets to the table, and the scroll area takes the table in setWidget.
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    for (const Entry& entry : entries) {
        // Taken before the append, r is at once the index in rows, the grid row and the number in
        // the object names. The button handlers capture it, so rows must not be removed or
        // reordered later.
        const int r = int(rows.size());
        Row row;
        row.entry = entry;
        auto* name = new QLabel(DisplayName::cut(entry.name, DisplayName::listlimit));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto* path = new QLabel(DisplayName::cut(entry.path, pathlimit));
        path->setToolTip(entry.path);
        row.status = new QLabel(QStringLiteral("missing"));
        row.locatebutton = new QPushButton(QStringLiteral("Locate..."));
        row.skipbutton = new QPushButton(QStringLiteral("Skip"));
        row.locatebutton->setObjectName(QStringLiteral("locate%1").arg(r));
        row.skipbutton->setObjectName(QStringLiteral("skip%1").arg(r));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise trigger one of
        // them.
        row.locatebutton->setAutoDefault(false);
        row.skipbutton->setAutoDefault(false);
        grid->addWidget(name, r, 0);
        grid->addWidget(path, r, 1);
        grid->addWidget(row.status, r, 2);
        grid->addWidget(row.locatebutton, r, 3);
        grid->addWidget(row.skipbutton, r, 4);
        connect(row.locatebutton, &QPushButton::clicked, this, [this, r]() { chooseAndLocate(r); });
        connect(row.skipbutton, &QPushButton::clicked, this, [this, r]() { skip(r); });
        rows.append(row);
    }
    // Spare width goes to the path column, the one with the longest text.
    grid->setColumnStretch(1, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(table);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Up to about ten rows without scrolling.
    scroll->setMinimumHeight(std::min(table->sizeHint().height(), 10 * 32) + 4);
    layout->addWidget(scroll);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role. Rows still open are then left as they are, which has the same
    // effect on the project as skipping them.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(std::max(sizeHint().width(), 640), sizeHint().height());
}

bool MissingFilesDialog::locate(int row, const QString& file)
{
    // A settled row is final; a second call for it returns false without reading anything.
    if (row < 0 || row >= rows.size() || rows[row].settled)
        return false;
    const Entry& entry = rows[row].entry;
    // The set or body may have been removed while this dialog stayed open.
    const std::vector<ObservationSet*> sets = document->observationSets();
    const std::vector<MassItem*>& bodies = document->bodies();
    ReadResult result;
    // The search compares pointer values without following them, so a set or body deleted in the
    // meantime is not touched.
    if (entry.set && std::find(sets.begin(), sets.end(), entry.set) != sets.end()) {
        result = document->locateObservationSet(entry.set, file);
    } else if (entry.body && std::find(bodies.begin(), bodies.end(), entry.body) != bodies.end()) {
        result = document->locateDataFile(entry.body, file);
    } else {
        // A removed object settles its row too; otherwise the row could never be finished and
        // would keep the dialog open.
        settle(row, QStringLiteral("removed"));
        return false;
    }
    // A refused file leaves the row unsettled with its buttons enabled, so another file can be
    // tried.
    if (result.refused) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File not located"),
            QStringLiteral("%1 could not be read for \"%2\": %3.")
                .arg(file, DisplayName::cut(entry.name, DisplayName::listlimit), result.reason),
            QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("refusalbox"));
        box.exec();
        return false;
    }
    // If this was the last open row, settle accepts the dialog. The deletion that follows is
    // deferred to the event loop, so the return to the caller still runs in a live object.
    settle(row, QStringLiteral("located"));
    return true;
}

void MissingFilesDialog::skip(int row)
{
    // Skipping changes nothing in the document: the set or body stays a placeholder, and only the
    // row is marked.
    if (row >= 0 && row < rows.size() && !rows[row].settled)
        settle(row, QStringLiteral("skipped"));
}

void MissingFilesDialog::chooseAndLocate(int row)
{
    QFileDialog dialog(this, QStringLiteral("Locate %1").arg(rows[row].entry.name));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    // Start where the file was expected.
    dialog.setDirectory(QFileInfo(rows[row].entry.path).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    QString file = chosen;
    // The question is asked only when the project has a path, since one without a path has no
    // folder to be relative to. The relative path is taken from the current directory, which must
    // therefore be the project's folder: from /work/survey, the choice /work/data/a.txt becomes
    // ../data/a.txt.
    if (!document->path().isEmpty()
        && PathTypeQuestion::askRelativePath(this,
            rows[row].entry.set ? PathTypeQuestion::ObservationFile
                                : PathTypeQuestion::CloudSource))
        file = QDir(QDir::currentPath()).relativeFilePath(chosen);
    // The result is not needed: locate reports a refusal itself and leaves the row open.
    locate(row, file);
}

void MissingFilesDialog::settle(int row, const QString& status)
{
    Row& r = rows[row];
    r.settled = true;
    r.status->setText(status);
    r.locatebutton->setEnabled(false);
    r.skipbutton->setEnabled(false);
    // Located, skipped and removed count alike. With three rows, one of each, the third call
    // closes the dialog, in whatever order they come.
    if (std::all_of(rows.begin(), rows.end(), [](const Row& x) { return x.settled; }))
        accept();
}

QList<MissingFilesDialog::Entry> MissingFilesDialog::missingEntries(const Project* document)
{
    QList<MissingFilesDialog::Entry> missing;
    for (ObservationSet* set : document->observationSets())
        // A set kept unread is not missing a file: its record is what could not be read.
        if (set->isMissing() && !document->isUnread(set))
            missing.append({ set->label(), set->getSourceFile(), set, nullptr });
    // Sets come first, then bodies in project order. An entry has either its set or its body and
    // null for the other; locate and the path question tell the two cases apart by that. An
    // unnamed body is listed by the noun for its kind.
    for (MassItem* item : document->bodies())
        if (item->isDataFileMissing())
            missing.append(
                { item->getName().isEmpty() ? bodyKindNoun(item->kind()) : item->getName(),
                    item->getDataFile(), nullptr, item });
    return missing;
}

int MissingFilesDialog::openFor(QWidget* parent, Project* document, const QString& file)
{
    // With nothing missing no dialog is created and the result is 0.
    const QList<MissingFilesDialog::Entry> missing = missingEntries(document);
    if (missing.isEmpty())
        return 0;
    // Not modal: the project is open behind it, and nothing waits for the answers.
    auto* dialog = new MissingFilesDialog(parent, document, QFileInfo(file).fileName(), missing);
    // show returns at once, so the count below is the number of files missing at opening, whatever
    // the user does with them later.
    dialog->show();
    return missing.size();
}
