#include "app/addobservationsetflow.h"
#include "app/importdialog.h"
#include "app/observationsetquestions.h"
#include "editors/pathtypequestion.h"
#include "model/displayname.h"
#include "model/logsink.h"
#include "model/progresssink.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <memory>
#include <vector>

namespace {

// Asks for one existing file; empty when the dialog was cancelled.
QString chooseFile(QWidget* parent, const QString& caption, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(mode);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void showRefusal(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("refusalbox"));
    box.exec();
}

// Reads content as an observation set without a word to the log, and tells how it went.
ReadResult readsSilently(const QString& file, QIODevice& content, Units::GravityUnit gravity,
    Units::DistanceUnit distance)
{
    LogSink* sink = LogSink::installed();
    LogSink::install(nullptr);
    const ReadResult result = ObservationSet(file, content, gravity, distance, nullptr).lastRead();
    LogSink::install(sink);
    return result;
}

// The path a set records: the file as chosen, or relative to the current (project) folder when
// the project has one and the user wants it so.
QString recordedPath(QWidget* parent, const Project* document, const QString& file)
{
    if (!document->path().isEmpty()
        && PathTypeQuestion::askRelativePath(parent, PathTypeQuestion::ObservationFile))
        return QDir(QDir::currentPath()).relativeFilePath(file);
    return file;
}

}

AddObservationSetFlow::AddObservationSetFlow(Project* document, QWidget* parent)
    : document(document)
    , parent(parent)
{
}

void AddObservationSetFlow::run()
{
    const QString file
        = chooseFile(parent, QStringLiteral("Open Observation Set"), QFileDialog::ExistingFiles);
    if (!file.isEmpty())
        addFile(file);
}

void AddObservationSetFlow::refuse(const QString& file, const QString& reason) const
{
    showRefusal(parent, QStringLiteral("Observation set not added"),
        QStringLiteral("%1 was not added as an observation set: %2.").arg(file, reason));
}

void AddObservationSetFlow::addFile(const QString& file)
{
    // Before any question about the file: a file that cannot be read is refused at once.
    const ReadResult check = ReadResult::checkFile(file);
    if (check.refused) {
        refuse(file, check.reason);
        return;
    }
    if (ObservationSet* loaded = document->observationSetForFile(file)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Observation set already loaded"),
            QStringLiteral("%1 is already loaded as the observation set \"%2\".")
                .arg(file, DisplayName::cut(loaded->getName(), DisplayName::listlimit)),
            QMessageBox::Yes | QMessageBox::No, parent);
        box.setInformativeText(QStringLiteral("Load it again as another set?"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    ReadResult opened;
    const std::unique_ptr<QIODevice> content = ObservationSet::openContent(file, &opened);
    if (!content) {
        refuse(file, opened.reason);
        return;
    }
    if (isNativeObservationFile(*content))
        addNative(file, *content);
    else
        importDelimited(file, *content);
}

void AddObservationSetFlow::addNative(const QString& file, QIODevice& content)
{
    // Read before the questions, so that only a file that will be taken is asked about. Its
    // content, not the units, decides a refusal: in mGal and feet every value is at its
    // smallest in SI, so no line is out of range here that would be in range otherwise.
    if (readsSilently(file, content, Units::MGAL, Units::FOOT).refused) {
        // Read once more with the log, which then has the reason and the lines.
        ObservationSet refused(file, content, Units::MPS2, Units::METER, document);
        refuse(file, refused.lastRead().reason);
        return;
    }
    const ObservationSetAnswers answers
        = askObservationSetQuestions(parent, file, !document->path().isEmpty());
    if (!answers.accepted)
        return;
    auto set = std::make_unique<ObservationSet>(
        file, content, answers.gravity, answers.distance, document);
    set->setSourceFile(answers.source);
    if (set->lastRead().refused) {
        const QString reason = set->lastRead().reason;
        set.reset();
        refuse(file, reason);
        return;
    }
    document->addObservationSetStep(set.release());
}

void AddObservationSetFlow::importDelimited(const QString& file, QIODevice& content)
{
    ImportDialog dialog(file, content, guessImportRecipe(content), parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<ObservationSet*> sets;
    {
        // One operation for every reading of the file, however many lines it splits into, so
        // that the progress shows once the whole import takes long.
        ProgressSink::Operation progress(
            QStringLiteral("Importing ") + QFileInfo(file).fileName(), true);
        sets = importObservationSets(file, content, dialog.recipe(), document);
    }
    QStringList refused;
    for (auto it = sets.begin(); it != sets.end();) {
        if ((*it)->lastRead().refused) {
            refused << (*it)->lastRead().reason;
            delete *it;
            it = sets.erase(it);
        } else {
            ++it;
        }
    }
    if (sets.empty()) {
        refuse(file, refused.value(0, QStringLiteral("it holds no station")));
        return;
    }
    // Asked only about a file that gave stations.
    const QString source = recordedPath(parent, document, file);
    for (ObservationSet* set : sets)
        set->setSourceFile(source);
    document->addObservationSetsStep(sets,
        QStringLiteral("Import %1")
            .arg(DisplayName::cut(QFileInfo(file).fileName(), DisplayName::listlimit)));
}

void AddObservationSetFlow::locate(ObservationSet* set)
{
    if (!set)
        return;
    const QString chosen
        = chooseFile(parent, QStringLiteral("Locate Observation Set"), QFileDialog::ExistingFile);
    if (chosen.isEmpty())
        return;
    const ReadResult result
        = document->locateObservationSet(set, recordedPath(parent, document, chosen));
    if (result.refused)
        showRefusal(parent, QStringLiteral("Observation set not located"),
            QStringLiteral("%1 could not be read for the observation set \"%2\": %3.")
                .arg(
                    chosen, DisplayName::cut(set->label(), DisplayName::listlimit), result.reason));
}
