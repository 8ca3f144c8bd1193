#pragma once

// Helpers for the editor tests: answering nested modal dialogs safely and building small
// observation sets on disk.

#include "app/mainwindow.h"
#include "model/point.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/testsupport.h"
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>
#include <vector>

namespace editortest {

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

// Writes an observation file in metres and m/s^2 and registers the set with the window.
inline ObservationSet* addSet(
    MainWindow& w, const QTemporaryDir& dir, const QString& name, const std::vector<Point>& points)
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
    ObservationSet* set = new ObservationSet(file, Units::MPS2, Units::METER, &w);
    w.addObservationSet(set);
    return set;
}

// Display units in SI (gravity in mGal as the main window starts) for tests that rely on them.
inline void siUnits()
{
    Units::setGravityDisplayUnit(Units::MGAL);
    Units::setDistanceDisplayUnit(Units::METER);
    Units::setDensityDisplayUnit(Units::KGPM3);
    Units::setMassDisplayUnit(Units::KG);
}

}
