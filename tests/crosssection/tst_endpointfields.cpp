#include "crosssection/crosssection.h"
#include "model/units.h"
#include "project/project.h"
#include "project/sectiondefinition.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include <QLineEdit>
#include <QUndoStack>
#include <QtTest>
#include <memory>

// The end-point fields of a section window over a survey line in UTM metres: what they take
// when typed, what they refuse, and what they show.
class TestEndPointFields : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Project> project;

    // A window on the line from (500000, 7122500) to (503000, 7122500), bounds by hand.
    std::unique_ptr<CrossSection> openLine()
    {
        auto cs = std::make_unique<CrossSection>(project.get(), project->addSection());
        cs->show();
        QApplication::setActiveWindow(cs.get());
        sectionparts::boundsBox(cs)->click();
        project->setSectionLine(cs->definition(), 500000, 7122500, 503000, 7122500);
        project->undoStack()->clear();
        return cs;
    }

    static void typeInto(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    static bool marked(QDoubleSpinBox* box) { return !box->toolTip().isEmpty(); }

private slots:
    void init() { project = std::make_unique<Project>(); }
    void cleanup() { project.reset(); }

    // A text that is no number in the box's range, or one that would lay the two ends on each
    // other, moves nothing: marked while it stands, given up at Enter, with the line as before
    // the typing and no step.
    void refusedTexts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // A spin box of its own drops the "e" and reads 1300.
        QTest::newRow("1e300") << "x2"
                               << "1e300";
        QTest::newRow("beyond the range") << "y2"
                                          << "2000000000";
        QTest::newRow("onto the other end") << "x2"
                                            << "500000";
        QTest::newRow("letters") << "x1"
                                 << "5e";
    }
    void refusedTexts()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        auto cs = openLine();
        QDoubleSpinBox* field = sectionparts::endPoint(cs, qPrintable(box));
        typeInto(field, typed);
        QCOMPARE(field->text(), typed);
        QVERIFY(marked(field));
        const SectionDefinition* s = cs->definition();
        QVERIFY(!(s->x1 == s->x2 && s->y1 == s->y2));
        QVERIFY(s->x2 != 1300 && s->x2 != 500000);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s->x1, 500000.0);
        QCOMPARE(s->y1, 7122500.0);
        QCOMPARE(s->x2, 503000.0);
        QCOMPARE(s->y2, 7122500.0);
        QCOMPARE(project->undoStack()->count(), 0);
        const double shown = box == "x1" ? 500000 : box == "x2" ? 503000 : 7122500;
        QCOMPARE(field->value(), shown);
        QCOMPARE(field->text(), QString::number(shown, 'f', 2));
        QVERIFY(!marked(field));
    }

    // Numbers as the number fields read them: key by key, or with an exponent at Enter.
    void takenTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("y2");
        QTest::newRow("digits") << "7124000" << 7124000.0;
        QTest::newRow("exponent") << "7.1226e6" << 7122600.0;
        QTest::newRow("decimals") << "7122500.25" << 7122500.25;
        // The box shows two decimals: a third is rounded at Enter.
        QTest::newRow("third decimal") << "7122500.257" << 7122500.26;
    }
    void takenTexts()
    {
        QFETCH(QString, typed);
        QFETCH(double, y2);
        auto cs = openLine();
        QDoubleSpinBox* field = sectionparts::endPoint(cs, "y2");
        typeInto(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(cs->definition()->y2, y2);
        QCOMPARE(project->undoStack()->count(), 1);
        QVERIFY(!marked(field));
    }

    // Out of the user's hands the boxes show the start of their numbers.
    void showTheStart()
    {
        auto cs = openLine();
        QDoubleSpinBox* field = sectionparts::endPoint(cs, "y1");
        QLineEdit* edit = field->findChild<QLineEdit*>();
        QVERIFY(edit);
        typeInto(field, QStringLiteral("7122600"));
        QCOMPARE(edit->cursorPosition(), 7);
        sectionparts::endPoint(cs, "x2")->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(edit->cursorPosition(), 0);
        // A change of units puts a new text in.
        testsupport::setDisplayUnits(1, 1, 1, 0);
        cs->syncUI();
        testsupport::setDisplayUnits(1, 0, 1, 0);
        QCOMPARE(edit->cursorPosition(), 0);
    }
};

QTEST_MAIN(TestEndPointFields)
#include "tst_endpointfields.moc"
