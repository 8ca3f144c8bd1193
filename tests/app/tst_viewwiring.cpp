#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// How the main window joins the views to itself: the pointer read-outs in its status bar, the
// Observation Set Index reaching the section windows.

class TestViewWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    // The status bar shows what a section window reads out under the pointer, and nothing once
    // the pointer has left its canvas.
    void sectionPointerInTheStatusBar()
    {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        CrossSection* cs = testsupport::openEastSection(mw);
        QApplication::processEvents();
        CrossSectionScene* scene = sectionparts::canvas(cs);
        // Pixel (350, 179): 500 m along the line, 8 - (179 - 25) * 2 = -300 m, at map (500, 0).
        QTest::mouseMove(scene, QPoint(350, 179));
        QCOMPARE(mw.statusBar()->currentMessage(),
            QStringLiteral("Distance 500.0 m, elevation -300.0 m, map x 500.0 m, y 0.0 m"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(scene, &leave);
        QVERIFY(mw.statusBar()->currentMessage().isEmpty());
    }

    // "Remove" in the Observation Set Index reaches the chooser of a section window: another
    // set's removal keeps the one shown, the shown set's removal empties the window.
    void removingASetRefillsTheSectionChooser()
    {
        QTemporaryDir dir;
        MainWindow mw;
        CrossSection* cs = mw.addCrossSectionSlot();
        QVERIFY(cs);
        std::vector<ObservationSet*> sets;
        for (const char* name : { "A", "B" }) {
            auto* set = new ObservationSet(
                testsupport::writeObservationRows(
                    dir, QString::fromLatin1(name), { { 0, 0, 0, 1e-5 }, { 100, 0, 0, 2e-5 } }),
                Units::MPS2, Units::METER, mw.project());
            mw.project()->addObservationSet(set);
            sets.push_back(set);
        }
        QComboBox* chooser = sectionparts::chooser(cs);
        chooser->setCurrentIndex(2);
        QCOMPARE(cs->getObservationSet(), sets[1]);

        testsupport::obsIndexList(mw)->setCurrentItem(mw.listEntryOf(sets[0]));
        mw.removeObservationSetSlot();
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(chooser->currentText(), QStringLiteral("B"));
        QCOMPARE(cs->getObservationSet(), sets[1]);

        testsupport::obsIndexList(mw)->setCurrentItem(mw.listEntryOf(sets[1]));
        mw.removeObservationSetSlot();
        QCOMPARE(cs->getObservationSet(), static_cast<ObservationSet*>(nullptr));
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(chooser->count(), 1);
    }
};

QTEST_MAIN(TestViewWiring)
#include "tst_viewwiring.moc"
