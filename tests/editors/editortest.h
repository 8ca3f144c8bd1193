#pragma once

// Helpers for the editor tests: running a body's editor on a project as the main window does,
// answering nested modal dialogs safely, typing into number fields and telling whether they are
// marked, and building small observation sets on disk.

#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/editsphereitemui.h"
#include "editors/numberfield.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/point.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fieldinput.h"
#include "tests/support/testsupport.h"
#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>
#include <vector>

namespace editortest {

// Runs the editor of body's kind modally on project, inside one body edit as the main window
// runs it (so that an Apply that changes something is one step), and tells whether it was
// applied. The window opens it from the Mass Index and the Add buttons; those are tested in
// tests/app.
inline bool edit(Project& project, MassItem* body)
{
    Project::BodyEdit step(&project, body, QStringLiteral("Edit %1"));
    auto run = [](QDialog& dialog) {
        dialog.setModal(true);
        return dialog.exec() == QDialog::Accepted;
    };
    switch (body->kind()) {
    case BodyKind::Sphere: {
        EditSphereItemUI dialog(nullptr, static_cast<SphereItem*>(body));
        return run(dialog);
    }
    case BodyKind::Cylinder: {
        EditCylinderItemUI dialog(nullptr, static_cast<CylinderItem*>(body), &project);
        return run(dialog);
    }
    case BodyKind::PolygonPrism: {
        EditPolygonPrismItemUI dialog(nullptr, static_cast<PolygonPrismItem*>(body), &project);
        return run(dialog);
    }
    case BodyKind::Cloud: {
        EditCloudItemUI dialog(nullptr, static_cast<CloudItem*>(body), &project);
        return run(dialog);
    }
    }
    return false;
}

// Adds a new body to project with its editor run inside the addition, as "Add Sphere" and the
// others do: a cancelled editor takes the body away again.
inline bool create(Project& project, MassItem* body)
{
    return project.createBody(body, [&project, body]() { return edit(project, body); });
}

// Answers the next modal dialog and makes sure it is closed afterwards, so that a failed check
// inside the answer ends the test instead of leaving the event loop waiting. answered tells
// whether the answer ran at all.
inline void answer(std::function<void(QDialog*)> f, bool* answered = nullptr)
{
    testsupport::answerModal([f, answered](QWidget* w) {
        QDialog* d = qobject_cast<QDialog*>(w);
        if (answered)
            *answered = true;
        if (!d) {
            QFAIL("the modal widget is no dialog");
            return;
        }
        f(d);
        if (d->isVisible())
            d->reject();
    });
}

// Whether calling f opens a modal dialog. A dialog that f opens runs inside the call, where the
// answer finds and closes it; when none opens, the answer is spent right after, so that it cannot
// meet a later dialog.
inline bool opensModal(std::function<void()> f)
{
    auto opened = std::make_shared<bool>(false);
    testsupport::answerModal(
        [opened](QWidget* m) {
            *opened = true;
            m->close();
        },
        0);
    f();
    QCoreApplication::processEvents();
    return *opened;
}

// The line edit of that name inside w, or null.
inline QLineEdit* field(QWidget* w, const QString& name)
{
    return w->findChild<QLineEdit*>(name);
}

// The text of the line edit or label of that name inside w, "<none>" when there is none.
inline QString fieldText(QWidget* w, const char* name)
{
    QLineEdit* e = field(w, QString::fromLatin1(name));
    return e ? e->text() : QStringLiteral("<none>");
}
inline QString labelText(QWidget* w, const char* name)
{
    QLabel* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// The colour of the middle of the colour button's icon, as the user sees it.
inline QColor iconColor(QWidget* w)
{
    QAbstractButton* b = w->findChild<QAbstractButton*>(QStringLiteral("color"));
    return b ? b->icon().pixmap(16, 16).toImage().pixelColor(8, 8) : QColor();
}

using testsupport::isMarked;
using testsupport::isMarkRed;
using testsupport::typeInto;

// Answers the message box that refuses a field's text: checks that it is an "Invalid Number" box
// whose text starts with `The field "<name>" holds "<text>".` and closes it. refused tells
// whether it came.
inline void expectRefusal(const QString& name, const QString& text, bool* refused)
{
    *refused = false;
    testsupport::answerModal([name, text, refused](QWidget* w) {
        QMessageBox* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            QFAIL("no message box came");
            return;
        }
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid Number"));
        const QString start = QStringLiteral("The field \"%1\" holds \"%2\".\n").arg(name, text);
        QVERIFY2(box->text().startsWith(start), qPrintable(box->text()));
        *refused = true;
        box->accept();
    });
}

// Writes an observation file in metres and m/s^2 and adds the set to the project.
inline ObservationSet* addSet(Project& project, const QTemporaryDir& dir, const QString& name,
    const std::vector<Point>& points)
{
    const QString file = dir.filePath(name + QStringLiteral(".txt"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return nullptr;
    QTextStream out(&f);
    out << name << "\n";
    for (const Point& p : points)
        out << p.x << "\t" << p.y << "\t" << p.z << "\t" << -999999 << "\n";
    f.close();
    ObservationSet* set = new ObservationSet(file, Units::MPS2, Units::METER, &project);
    project.addObservationSet(set);
    return set;
}

// Display units in SI (gravity in mGal as the main window starts) for tests that rely on them.
inline void siUnits()
{
    Units::setGravityDisplayUnit(Units::MGAL);
    Units::setDistanceDisplayUnit(Units::METER);
    Units::setDensityDisplayUnit(Units::KGPM3);
    Units::setMassDisplayUnit(Units::KG);
    Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_SI);
}

}
