/*
 * Exercises the y-axis dialog of a cross-section in two ways: built directly and inspected through
 * its child widgets, or opened with openYAxisDialog() and answered from inside its modal loop.
 * Each test starts from the fixture's automatic axis, shown in mGal while the axis itself is held
 * in m/s^2. On the modal route the answer must be queued before the dialog is opened, because
 * control comes back only once the dialog has closed. The tests then read the axis back from the
 * cross-section, and one also compares the drawn graph with a picture made from the expected axis.
 */
#include "crosssection/crosssection.h"
#include "crosssection/profilegraph.h"
#include "crosssection/yaxisui.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// A widget of the dialog's form by its object name.
template <class T = QWidget> T* child(const QDialog& d, const char* name)
{
    T* w = d.findChild<T*>(QString::fromLatin1(name));
    // qFatal() ends the program, so callers can dereference the result without a null check, and a
    // wrong object name is reported by name.
    if (!w)
        qFatal("the y-axis dialog has no %s", name);
    return w;
}

QString text(const QDialog& d, const char* name)
{
    return child<QLineEdit>(d, name)->text();
}

}

class TestYAxisUI : public QObject
{
    Q_OBJECT

    std::unique_ptr<Project> project;
    // Declared after project so that it is destroyed first, since it is built on the raw project
    // pointer.
    std::unique_ptr<CrossSection> cs;

    // Fills the dialog's fields and presses Apply (or Cancel).
    void answer(bool manual, QStringList fields, bool apply = true)
    {
        // Everything is captured by copy: the answer runs later, inside the dialog's event loop,
        // when the parameters of this call no longer exist.
        testsupport::answerModal([=](QWidget* w) {
            YAxisUI* d = qobject_cast<YAxisUI*>(w);
            if (!d)
                return;
            QRadioButton* r = d->findChild<QRadioButton*>(manual ? "manual" : "automatic");
            r->click();
            const char* names[] = { "ymin", "ymax", "tick0", "tickinterval" };
            // The size check allows a short or empty list, which leaves the remaining fields as
            // the dialog filled them. setText() emits neither textEdited nor editingFinished, so
            // text that is no number stays in the field until Apply reads it.
            for (int i = 0; i < 4 && i < fields.size(); ++i)
                d->findChild<QLineEdit*>(names[i])->setText(fields[i]);
            testsupport::clickButton(d, apply ? "applybutton" : "cancelbutton");
        });
    }

private slots:
    void init()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        Units::setDistanceDisplayUnit(Units::METER);
        project = std::make_unique<Project>();
        cs.reset(new CrossSection(project.get(), nullptr));
        // 0 to 100 mGal with ticks every 10 mGal, still automatic.
        cs->setYLow(0);
        cs->setYHigh(1e-3);
        cs->setYTick0(0);
        cs->setYTickInterval(1e-4);
    }

    void cleanup()
    {
        // The cross-section goes before the project it points to.
        cs.reset();
        project.reset();
        // The display units are static and outlive the fixture, so whatever a test selected is put
        // back to index 0 here.
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
    }

    void form()
    {
        // Set before the dialog is built so that it appears in the fields: 2.5e-6 / 1e-5 = 0.25
        // mGal, a value with decimals.
        cs->setYTick0(2.5e-6);
        YAxisUI d(cs.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("Profile y-axis options"));
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(d.parentWidget(), static_cast<QWidget*>(cs.get()));
        QVERIFY(child<QRadioButton>(d, "automatic")->isChecked());
        QCOMPARE(text(d, "ymin"), QStringLiteral("0"));
        QCOMPARE(text(d, "ymax"), QStringLiteral("100"));
        QCOMPARE(text(d, "tick0"), QStringLiteral("0.25"));
        QCOMPARE(text(d, "tickinterval"), QStringLiteral("10"));
        for (const char* unit : { "rangeu", "tick0u", "tickintervalu" })
            QCOMPARE(child<QLabel>(d, unit)->text(), QStringLiteral("mGal"));
        // The labels belong to the list too: the whole manual row must switch on and off together
        // with its fields.
        QList<QWidget*> manualwidgets;
        for (const char* name : { "ymin", "to", "ymax", "rangeu", "havetickat", "tick0", "tick0u",
                 "andatintervalsof", "tickinterval", "tickintervalu" })
            manualwidgets << child(d, name);
        for (QWidget* w : manualwidgets)
            QVERIFY(!w->isEnabled());
        child<QRadioButton>(d, "manual")->click();
        for (QWidget* w : manualwidgets)
            QVERIFY(w->isEnabled());
        child<QRadioButton>(d, "automatic")->click();
        QVERIFY(!child(d, "ymax")->isEnabled());

        // A second dialog on the same cross-section shows that the starting mode comes from the
        // axis, without a click.
        cs->setYAxisAutomatic(false);
        YAxisUI m(cs.get());
        QVERIFY(child<QRadioButton>(m, "manual")->isChecked());
        QVERIFY(child(m, "ymin")->isEnabled());
    }

    void chosenAxis_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("tick0");
        QTest::addColumn<double>("interval");
        // What the dialog hands back: the fields as typed, in m/s^2 (1 mGal = 1e-5 m/s^2).
        QTest::newRow("manual") << true << QStringList { "-5", "45", "5", "20" } << -5e-5 << 45e-5
                                << 5e-5 << 20e-5;
        // Automatic mode does not blank the numbers: 1, 2, 3 and 4 mGal still come back as 1e-5 to
        // 4e-5 next to the automatic flag.
        QTest::newRow("automatic, fields kept")
            << false << QStringList { "1", "2", "3", "4" } << 1e-5 << 2e-5 << 3e-5 << 4e-5;
        // Both a word and an empty field count as 0, while the valid fields beside them convert as
        // usual, 0.5 mGal to 0.5e-5.
        QTest::newRow("text reads as 0")
            << true << QStringList { "abc", "", "0.5", "1" } << 0.0 << 0.0 << 0.5e-5 << 1e-5;
    }

    void chosenAxis()
    {
        QFETCH(bool, manual);
        QFETCH(QStringList, fields);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, tick0);
        QFETCH(double, interval);
        // The dialog is never executed here; getYAxis() has to work from the widgets alone.
        YAxisUI d(cs.get());
        child<QRadioButton>(d, manual ? "manual" : "automatic")->click();
        const char* names[] = { "ymin", "ymax", "tick0", "tickinterval" };
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(d, names[i])->setText(fields[i]);
        const ProfileYAxis axis = d.getYAxis();
        QCOMPARE(axis.automatic, !manual);
        // Some rows expect 0, where a relative tolerance would be of no use; 1e-15 m/s^2 is 1e-10
        // mGal.
        TOLVANE_COMPARE_ABS(axis.low, low, 1e-15);
        TOLVANE_COMPARE_ABS(axis.high, high, 1e-15);
        TOLVANE_COMPARE_ABS(axis.tick0, tick0, 1e-15);
        TOLVANE_COMPARE_ABS(axis.tickinterval, interval, 1e-15);
    }

    void shownAxis()
    {
        // An axis handed to the dialog is shown in the display unit and becomes the fields'
        // last valid numbers.
        Units::setGravityDisplayUnit(Units::MPS2);
        YAxisUI d(cs.get());
        // The members are given in the order automatic, low, high, tick0, tickinterval.
        d.setYAxis({ false, -2e-5, 6e-5, 5e-6, 2e-5 });
        QVERIFY(child<QRadioButton>(d, "manual")->isChecked());
        QVERIFY(child(d, "ymin")->isEnabled());
        QCOMPARE(text(d, "ymin"), QStringLiteral("-2e-05"));
        QCOMPARE(text(d, "ymax"), QStringLiteral("6e-05"));
        QCOMPARE(text(d, "tick0"), QStringLiteral("5e-06"));
        QCOMPARE(text(d, "tickinterval"), QStringLiteral("2e-05"));
        QCOMPARE(child<QLabel>(d, "rangeu")->text(), QStringLiteral("m/s^2"));
        QLineEdit* ymax = child<QLineEdit>(d, "ymax");
        // Selecting first makes the typed letter replace the whole number. Return then has to
        // bring back 6e-05 from setYAxis(), not the 1e-3 that the dialog was built on.
        ymax->selectAll();
        QTest::keyClicks(ymax, QStringLiteral("x"));
        QTest::keyClick(ymax, Qt::Key_Return);
        QCOMPARE(ymax->text(), QStringLiteral("6e-05"));
    }

    void manual_data()
    {
        QTest::addColumn<int>("distanceunit");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<double>("ylow");
        QTest::addColumn<double>("yhigh");
        QTest::addColumn<double>("tick0");
        QTest::addColumn<double>("interval");
        QTest::newRow("0 to 50 mGal")
            << 0 << QStringList { "0", "50", "0", "10" } << 0.0 << 5e-4 << 0.0 << 1e-4;
        // 5000 ticks would be drawn: the spacing falls back to a power of ten (10 mGal), in
        // whichever distance unit is shown.
        QTest::newRow("spacing fallback in feet")
            << 1 << QStringList { "0", "50", "0", "0.01" } << 0.0 << 5e-4 << 0.0 << 1e-4;
        // Text that is not a number and was not put back reads as 0.
        QTest::newRow("text reads as 0")
            << 0 << QStringList { "abc", "50", "0", "10" } << 0.0 << 5e-4 << 0.0 << 1e-4;
        // Infinity is not taken over: the top stays at the fixture's 1e-3 m/s^2 (100 mGal),
        // although the axis does become manual.
        QTest::newRow("infinite top")
            << 0 << QStringList { "0", "inf", "0", "10" } << 0.0 << 1e-3 << 0.0 << 1e-4;
    }

    void manual()
    {
        QFETCH(int, distanceunit);
        QFETCH(QStringList, fields);
        QFETCH(double, ylow);
        QFETCH(double, yhigh);
        QFETCH(double, tick0);
        QFETCH(double, interval);
        // Must be set before the dialog opens. The expected gravity values are the same whatever
        // distance unit is chosen.
        Units::displaydistanceunit = distanceunit;
        answer(true, fields);
        cs->openYAxisDialog();
        QVERIFY(!cs->isYAxisAutomatic());
        // Low end and first tick can be 0 and get an absolute tolerance; the top and the interval
        // are above 0 in every row.
        TOLVANE_COMPARE_ABS(cs->getYLow(), ylow, 1e-15);
        TOLVANE_COMPARE(cs->getYHigh(), yhigh, 1e-12);
        TOLVANE_COMPARE_ABS(cs->getYTick0(), tick0, 1e-15);
        TOLVANE_COMPARE(cs->getYTickInterval(), interval, 1e-12);
    }

    void graphGetsManualAxis()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("set.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // Two stations 100 m apart with 1 and 2 mGal, written in the m/s^2 and metres that the set
        // is read with below.
        file.write("set\n0\t0\t0\t1e-5\n100\t0\t0\t2e-5\n");
        file.close();
        ObservationSet* set = new ObservationSet(path, Units::MPS2, Units::METER, project.get());
        project->addObservationSet(set);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // Fixes the size before any picture is taken.
        cs->resize(800, 700);
        ProfileGraph* g = sectionparts::graph(cs);
        // What the graph must show for the set's two stations and an axis.
        const std::vector<double> modelled
            = { set->getOffsetGravityEffect(0), set->getOffsetGravityEffect(1) };
        // The size is taken from the graph at each call, so that the expected picture always has
        // the dimensions of the drawn one.
        auto picture = [&](const ProfileYAxis& axis) {
            return sectionparts::profilePicture(sectionparts::picture(g).size(), { 0, 100 },
                modelled, { 1e-5, 2e-5 }, 0, 100, axis);
        };
        // Automatic: 1 to 2 mGal from the data.
        TOLVANE_COMPARE(cs->getYHigh(), 2e-5, 1e-12);
        QCOMPARE(sectionparts::picture(g), picture(cs->getYAxis()));
        answer(true, { "-5", "45", "5", "20" });
        cs->openYAxisDialog();
        // The limits pass through the unit conversion instead of being written as literals,
        // because QCOMPARE gives the pictures no tolerance. The four checks below tie the
        // converted numbers to the intended mGal values.
        const ProfileYAxis manual { false, Units::displayToSiGrav(-5), Units::displayToSiGrav(45),
            Units::displayToSiGrav(5), Units::displayToSiGrav(20) };
        TOLVANE_COMPARE(manual.low, -5e-5, 1e-12);
        TOLVANE_COMPARE(manual.high, 45e-5, 1e-12);
        TOLVANE_COMPARE(manual.tick0, 5e-5, 1e-12);
        TOLVANE_COMPARE(manual.tickinterval, 20e-5, 1e-12);
        QCOMPARE(sectionparts::picture(g), picture(manual));
        // Back to automatic: the data decide again.
        answer(false, {});
        cs->openYAxisDialog();
        TOLVANE_COMPARE(cs->getYHigh(), 2e-5, 1e-12);
        // Without bodies every modelled value is the offset.
        TOLVANE_COMPARE(cs->getYLow(), std::min(1e-5, set->getOffsetGravityEffect(0)), 1e-12);
        QCOMPARE(sectionparts::picture(g), picture(cs->getYAxis()));
    }

    void refusedRange_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("says");
        // Two things are wrong in this row, and the message must still mention the reversed range.
        QTest::newRow("reversed, interval 0")
            << QStringList { "5", "1", "0", "0" } << QStringLiteral("reversed");
        QTest::newRow("empty") << QStringList { "3", "3", "0", "1" } << QStringLiteral("empty");
    }

    // Apply with a range that cannot be drawn keeps the dialog open with a message and changes
    // nothing; a good range then goes through.
    void refusedRange()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, says);
        // Snapshot for the checks that a refused Apply left the axis alone.
        const ProfileYAxis before = cs->getYAxis();
        bool stayed = false;
        QString message;
        // Capturing by reference is sound because openYAxisDialog() returns only after this answer
        // has closed the dialog, so the locals are still alive when it writes to them.
        testsupport::answerModal([&](QWidget* w) {
            YAxisUI* d = qobject_cast<YAxisUI*>(w);
            if (!d)
                return;
            d->findChild<QRadioButton*>("manual")->click();
            const char* names[] = { "ymin", "ymax", "tick0", "tickinterval" };
            for (int i = 0; i < 4; ++i)
                d->findChild<QLineEdit*>(names[i])->setText(fields[i]);
            testsupport::clickButton(d, "applybutton");
            // Has to be read right after the click, while the dialog's loop is still running; an
            // accepted dialog would be hidden by now with the result Accepted.
            stayed = d->isVisible() && d->result() != QDialog::Accepted;
            QLabel* label = d->findChild<QLabel*>("rangemessage");
            // A hidden label counts as no message, so text left in it cannot satisfy the check.
            message = label && label->isVisibleTo(d) ? label->text() : QString();
            // Without this the refused dialog would stay open and openYAxisDialog() would not
            // return.
            testsupport::clickButton(d, "cancelbutton");
        });
        cs->openYAxisDialog();
        QVERIFY(stayed);
        QVERIFY2(message.contains(says), qPrintable(message));
        // Compared without a chosen tolerance, since the values should not have been written at
        // all.
        QCOMPARE(cs->isYAxisAutomatic(), before.automatic);
        QCOMPARE(cs->getYLow(), before.low);
        QCOMPARE(cs->getYHigh(), before.high);

        answer(true, { "1", "5", "0", "1" });
        cs->openYAxisDialog();
        QVERIFY(!cs->isYAxisAutomatic());
        TOLVANE_COMPARE(cs->getYLow(), 1e-5, 1e-12);
        TOLVANE_COMPARE(cs->getYHigh(), 5e-5, 1e-12);
    }

    void backToAutomatic()
    {
        // The fixture starts out automatic, so the axis must be made manual first or the test
        // would pass without the dialog doing anything.
        cs->setYAxisAutomatic(false);
        answer(false, {});
        cs->openYAxisDialog();
        QVERIFY(cs->isYAxisAutomatic());
    }

    void cancel()
    {
        // Marked after init() has set up the axis, so only what happens from here on can clear the
        // flag.
        project->setSaved(true);
        answer(true, { "5", "7", "1", "1" }, false);
        cs->openYAxisDialog();
        QVERIFY(cs->isYAxisAutomatic());
        QCOMPARE(cs->getYLow(), 0.0);
        QCOMPARE(cs->getYHigh(), 1e-3);
        QCOMPARE(cs->getYTickInterval(), 1e-4);
        // No update ran: the project is still saved.
        QVERIFY(project->isSaved());
    }

    void fieldsPutBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::newRow("ymin") << "ymin"
                              << "0";
        // The starting texts are the fixture's axis in mGal: 1e-3 / 1e-5 = 100.
        QTest::newRow("ymax") << "ymax"
                              << "100";
        QTest::newRow("tick0") << "tick0"
                               << "0";
        QTest::newRow("tickinterval") << "tickinterval"
                                      << "10";
    }

    void fieldsPutBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        YAxisUI d(cs.get());
        child<QRadioButton>(d, "manual")->click();
        QLineEdit* field = d.findChild<QLineEdit*>(name);
        QVERIFY(field);
        QCOMPARE(field->text(), start);
        field->selectAll();
        // Real key presses are needed here: together with Return they finish the edit, which
        // setText() would not.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), start);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("25"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("25"));
        field->selectAll();
        // A decimal comma is not accepted as a number. The field returns to 25, the last number it
        // accepted, and not to the text it started with.
        QTest::keyClicks(field, QStringLiteral("1,5"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("25"));
        // The other fields keep their own numbers.
        for (QLineEdit* other : d.findChildren<QLineEdit*>())
            if (other != field)
                QVERIFY(other->text() != QStringLiteral("25"));
    }
};

// The class is declared in a .cpp file, so its moc output is included below to be compiled with
// it.
QTEST_MAIN(TestYAxisUI)
#include "tst_yaxisui.moc"
