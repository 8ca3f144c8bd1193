#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QMenu* windowMenu(const MainWindow& mw)
{
    return mw.findChild<QMenu*>(QStringLiteral("windowmenu"));
}

// The "Reopen" submenu as the Window menu shows it when opened; null when it has none.
QMenu* reopenSubmenu(const MainWindow& mw)
{
    QMenu* menu = windowMenu(mw);
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == QStringLiteral("&Reopen"))
            return a->menu();
    return nullptr;
}

QStringList entries(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions())
            texts << a->text();
    return texts;
}

// A main window with a set "Line B" and a section along it showing the set.
struct Window
{
    QTemporaryDir dir;
    MainWindow mw;
    ObservationSet* set = nullptr;
    CrossSection* cs = nullptr;

    Window()
    {
        mw.resize(1400, 1000);
        mw.show();
        set = testsupport::loadSet(mw.project(),
            testsupport::writeObservationFile(dir.path(), QStringLiteral("obs.txt"),
                QStringLiteral("Line B"), { "0\t0\t0\t0.1", "500\t0\t0\t0.5", "1000\t0\t0\t0.2" }));
        mw.project()->addObservationSet(set);
        cs = mw.addCrossSectionSlot();
        cs->setX2(1000);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        QApplication::processEvents();
    }

    // End points and y axis set by hand.
    void setUpByHand()
    {
        sectionparts::boundsBox(cs)->click();
        cs->setX1(-200);
        cs->setY1(30);
        cs->setX2(1400);
        cs->setY2(30);
        cs->setYAxisAutomatic(false);
        cs->setYLow(-3e-5);
        cs->setYHigh(4e-5);
        cs->setYTick0(-3e-5);
        cs->setYTickInterval(1e-5);
    }

    // Closes the window with its close button's action and lets the deferred deletion run.
    void closeWindow()
    {
        cs->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CrossSection* only() const
    {
        return mw.crossSections().size() == 1 ? mw.crossSections()[0] : nullptr;
    }
};

}

class TestSectionClose : public QObject
{
    Q_OBJECT

private slots:
    // Closing is one step named after the section; its undo brings the window back with every
    // setting of the section, at the place it had.
    void closeIsOneStepAndUndoBringsItBack()
    {
        Window w;
        w.setUpByHand();
        w.cs->getWindow()->setGeometry(40, 30, 900, 720);
        const QRect geometry = w.cs->getWindow()->geometry();
        const SectionDefinition* definition = w.cs->definition();
        w.mw.project()->setSaved(true);
        const int steps = w.mw.project()->undoStack()->count();
        QPointer<CrossSection> old(w.cs);
        w.closeWindow();
        QVERIFY(old.isNull());
        QVERIFY(w.mw.crossSections().empty());
        QVERIFY(w.mw.project()->sections().empty());
        QCOMPARE(w.mw.project()->undoStack()->count(), steps + 1);
        QCOMPARE(w.mw.project()->undoStack()->text(steps), QStringLiteral("Close Section Line B"));
        QVERIFY(!w.mw.project()->isSaved());

        w.mw.project()->undoStack()->undo();
        QApplication::processEvents();
        CrossSection* back = w.only();
        QVERIFY(back);
        QCOMPARE(back->definition(), definition);
        QVERIFY(back->getWindow() && back->getWindow()->isVisible());
        QCOMPARE(back->getWindow()->geometry(), geometry);
        QCOMPARE(back->getObservationSet(), w.set);
        QCOMPARE(sectionparts::chooser(back)->currentIndex(), 1);
        QVERIFY(!back->getAutomaticCrossBounds());
        QVERIFY(!sectionparts::boundsBox(back)->isChecked());
        QCOMPARE(back->getX1(), -200.0);
        QCOMPARE(back->getY1(), 30.0);
        QCOMPARE(back->getX2(), 1400.0);
        QCOMPARE(back->getY2(), 30.0);
        QCOMPARE(back->getXMax(), 1600.0);
        QVERIFY(!back->isYAxisAutomatic());
        QCOMPARE(back->getYLow(), -3e-5);
        QCOMPARE(back->getYHigh(), 4e-5);
        QCOMPARE(back->getYTickInterval(), 1e-5);
        QVERIFY(w.mw.project()->isSaved());

        // Redo closes it again.
        w.mw.project()->undoStack()->redo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.mw.crossSections().empty());
    }

    // "Window > Reopen" lists the closed sections, the last closed first; an entry reopens its
    // section as a step of its own, and emptying the project forgets them.
    void reopenMenu()
    {
        Window w;
        QVERIFY(!reopenSubmenu(w.mw));
        CrossSection* second = w.mw.addCrossSectionSlot();
        const SectionDefinition* lineb = w.cs->definition();
        const SectionDefinition* plain = second->definition();
        w.closeWindow();
        second->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.mw.crossSections().empty());
        QMenu* reopen = reopenSubmenu(w.mw);
        QVERIFY(reopen);
        QCOMPARE(entries(reopen), (QStringList { "&1 (no set)", "&2 Line B" }));

        const int steps = w.mw.project()->undoStack()->count();
        reopen->actions().at(1)->trigger();
        QApplication::processEvents();
        QVERIFY(w.only());
        QCOMPARE(w.only()->definition(), lineb);
        QCOMPARE(w.only()->getObservationSet(), w.set);
        QCOMPARE(w.mw.project()->undoStack()->text(steps), QStringLiteral("Reopen Section Line B"));
        QCOMPARE(entries(reopenSubmenu(w.mw)), (QStringList { "&1 (no set)" }));

        // Undoing the reopening closes the window again.
        w.mw.project()->undoStack()->undo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.mw.crossSections().empty());
        QCOMPARE(entries(reopenSubmenu(w.mw)), (QStringList { "&1 Line B", "&2 (no set)" }));
        Q_UNUSED(plain);

        w.mw.clearApplication();
        QVERIFY(!reopenSubmenu(w.mw));
    }

    // A section set up by hand asks before it goes, but only while the project has unsaved
    // changes; the answer Cancel keeps it open and records nothing.
    void question_data()
    {
        QTest::addColumn<bool>("byhand");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("by hand, unsaved, close") << true << true << "Close" << true << true;
        QTest::newRow("by hand, unsaved, cancel") << true << true << "Cancel" << true << false;
        QTest::newRow("by hand, saved") << true << false << "" << false << true;
        QTest::newRow("automatic, unsaved") << false << true << "" << false << true;
    }

    void question()
    {
        QFETCH(bool, byhand);
        QFETCH(bool, unsaved);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        Window w;
        if (byhand)
            w.setUpByHand();
        w.mw.project()->setSaved(!unsaved);
        const int steps = w.mw.project()->undoStack()->count();
        // Answered whether or not a question is expected, so that a wrong one cannot block; the
        // answerer may outlive this row, so it holds what it records.
        auto question = std::make_shared<QString>();
        const QString button = answer.isEmpty() ? QStringLiteral("Cancel") : answer;
        testsupport::answerModal(
            [question, button](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box)
                    return;
                *question = box->text();
                testsupport::clickButtonText(box, button);
            },
            asked ? 50 : 0);
        QPointer<CrossSection> cs(w.cs);
        cs->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!question->isEmpty(), asked);
        if (asked)
            QVERIFY(question->contains(QStringLiteral("Line B")));
        QCOMPARE(cs.isNull(), closed);
        QCOMPARE(w.mw.project()->sections().size(), size_t(closed ? 0 : 1));
        QCOMPARE(w.mw.project()->undoStack()->count(), steps + (closed ? 1 : 0));
        if (!closed) {
            QVERIFY(cs->getWindow()->isVisible());
            QCOMPARE(w.mw.crossSections().size(), size_t(1));
        }
    }
};

QTEST_MAIN(TestSectionClose)
#include "tst_sectionclose.moc"
