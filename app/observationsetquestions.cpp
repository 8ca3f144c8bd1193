/*
 * Asks how an observation file's path is to be recorded, then the units its numbers are in, and
 * returns both answers together. The path question may be left out; the units dialog is always
 * shown and alone decides whether the answers count as accepted.
 */
#include "app/observationsetquestions.h"
#include "editors/pathtypequestion.h"
#include "ui_observationsetunitsui.h"
#include <QDialog>
#include <QDir>
#include <QLayout>

namespace {

// The two references are written only when the dialog is accepted; on cancel they keep their
// values.
bool askUnits(QWidget* parent, Units::GravityUnit& gravity, Units::DistanceUnit& distance)
{
    QDialog dialog(parent);
    Ui_ObservationSetUnitsUIClass ui;
    ui.setupUi(&dialog);
    QObject::connect(ui.okbutton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(ui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The lists are refilled here because the code below relies on their order: index 1 means mGal
    // or ft, index 0 m/s^2 or m.
    ui.acceleration->clear();
    ui.acceleration->addItems({ QStringLiteral("m/s^2"), QStringLiteral("mGal") });
    ui.distance->clear();
    ui.distance->addItems({ QStringLiteral("m"), QStringLiteral("ft") });
    // A setting outside 0 and 1 (possible after reading an odd project file) converts as SI.
    ui.acceleration->setCurrentIndex(Units::displaygravunit == Units::MGAL ? 1 : 0);
    ui.distance->setCurrentIndex(Units::displaydistanceunit == Units::FOOT ? 1 : 0);
    // The wrapped explanation needs more height than the form's size leaves it with larger fonts.
    const int needed = dialog.layout()->totalHeightForWidth(dialog.width());
    if (needed > dialog.height())
        dialog.resize(dialog.width(), needed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    gravity = ui.acceleration->currentIndex() == 1 ? Units::MGAL : Units::MPS2;
    distance = ui.distance->currentIndex() == 1 ? Units::FOOT : Units::METER;
    return true;
}

}

ObservationSetAnswers askObservationSetQuestions(QWidget* parent, const QString& file, bool askpath)
{
    ObservationSetAnswers answers;
    answers.source = file;
    if (askpath && PathTypeQuestion::askRelativePath(parent, PathTypeQuestion::ObservationFile))
        answers.source = QDir(QDir::currentPath()).relativeFilePath(file);
    // source is already filled in when the units are cancelled, so a caller has to check accepted
    // before using anything.
    answers.accepted = askUnits(parent, answers.gravity, answers.distance);
    return answers;
}
