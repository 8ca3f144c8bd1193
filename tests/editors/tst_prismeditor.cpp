#include "editors/editpolygonprismitemui.h"
#include "editortest.h"
#include "model/polygonprismitem.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using editortest::answer;

class TestPrismEditor : public QObject
{
    Q_OBJECT

private:
    static QTableWidget* table(QDialog* d)
    {
        return d->findChild<QTableWidget*>(QStringLiteral("vertices"));
    }
    static QString cell(QTableWidget* t, int r, int c)
    {
        return t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<none>");
    }
    static QStringList rows(QTableWidget* t)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << cell(t, r, 0) + QLatin1Char(',') + cell(t, r, 1);
        return out;
    }
    // Types text into a cell through the table's own editor, as a user does.
    static void typeInto(QTableWidget* t, int r, int c, const QString& text)
    {
        t->setCurrentCell(r, c);
        t->editItem(t->item(r, c));
        QLineEdit* editor = t->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    static PolygonPrismItem* prism(MainWindow& w, const std::vector<Point>& vertices)
    {
        PolygonPrismItem* p = new PolygonPrismItem(&w);
        p->setVertices(vertices);
        w.addMassItem(p);
        return p;
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void showsFeetAndAppliesRounded()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        MainWindow w;
        PolygonPrismItem* p = prism(w, { Point(100, -10, 0), Point(1.23456789, -20, 0) });
        p->setCenter(Point(100, 0, 0));
        p->setDensity(2670);
        p->setAzimuth(-20);
        w.setSaved(true);
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditPolygonPrismItemUI*>(d));
            QTableWidget* t = table(d);
            QAbstractItemModelTester tester(t->model());
            QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("x"));
            QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("z"));
            // Six significant digits in display units.
            QCOMPARE(rows(t), QStringList({ "328.084,-32.8084", "4.05042,-65.6168" }));
            QCOMPARE(d->findChild<QDoubleSpinBox*>(QStringLiteral("x"))->value(), 328.084);
            QCOMPARE(d->findChild<QDoubleSpinBox*>(QStringLiteral("density"))->value(), 2.67);
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("xu"))->text(), QStringLiteral("ft"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("densityu"))->text(),
                QStringLiteral("g/cm^3"));
            testsupport::clickButton(d, "applybutton");
        });
        w.editPolygonPrismItemSlot(p);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 2);
        TOLVANE_COMPARE(v[0].x, 100.0000032, 1e-14);
        TOLVANE_COMPARE(v[0].y, -32.8084 * 0.3048, 1e-14);
        TOLVANE_COMPARE(v[1].x, 4.05042 * 0.3048, 1e-14);
        QCOMPARE(v[1].z, 0.0);
        TOLVANE_COMPARE(p->getCenter().x, 100.0000032, 1e-14);
        TOLVANE_COMPARE(p->getDensity(), 2670, 1e-14);
        QCOMPARE(p->getAzimuth(), -20.0);
        QVERIFY(!w.isSaved());
    }

    void badCellTextsBecomeZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("applied");
        QTest::newRow("letters") << "abc"
                                 << "0.0" << 0.0;
        QTest::newRow("empty") << ""
                               << "0.0" << 0.0;
        QTest::newRow("decimal comma") << "1,5"
                                       << "0.0" << 0.0;
        QTest::newRow("not a number") << "nan"
                                      << "0.0" << 0.0;
        QTest::newRow("infinite") << "inf"
                                  << "0.0" << 0.0;
        QTest::newRow("exponent") << "1e3"
                                  << "1e3" << 1000.0;
        QTest::newRow("negative") << "-2.50"
                                  << "-2.50" << -2.5;
    }
    void badCellTextsBecomeZero()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, applied);
        MainWindow w;
        PolygonPrismItem* p = prism(w, { Point(1, -1, 0), Point(2, -2, 0) });
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            typeInto(t, 1, 0, typed);
            QCOMPARE(cell(t, 1, 0), shown);
            QCOMPARE(cell(t, 1, 1), QStringLiteral("-2"));
            testsupport::clickButton(d, "applybutton");
        });
        w.editPolygonPrismItemSlot(p);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 2);
        QCOMPARE(v[0].x, 1.0);
        QCOMPARE(v[1].x, applied);
        QCOMPARE(v[1].y, -2.0);
    }

    void addVertex()
    {
        MainWindow w;
        PolygonPrismItem* empty = prism(w, {});
        answer([](QDialog* d) {
            testsupport::clickButton(d, "addvertex");
            QCOMPARE(rows(table(d)), QStringList({ "0.0,0.0" }));
            testsupport::clickButton(d, "applybutton");
        });
        w.editPolygonPrismItemSlot(empty);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(int(empty->getVertices().size()), 1);

        PolygonPrismItem* two = prism(w, { Point(0, 0, 0), Point(10, 20, 0) });
        answer([](QDialog* d) {
            testsupport::clickButton(d, "addvertex");
            testsupport::clickButton(d, "addvertex");
            QCOMPARE(rows(table(d)), QStringList({ "0,0", "10,20", "10,20", "10,20" }));
            testsupport::clickButton(d, "applybutton");
        });
        w.editPolygonPrismItemSlot(two);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = two->getVertices();
        QCOMPARE(int(v.size()), 4);
        QCOMPARE(v[3].x, 10.0);
        QCOMPARE(v[3].y, 20.0);
    }

    void deleteTwoSeparateSelections()
    {
        MainWindow w;
        PolygonPrismItem* p = prism(w,
            { Point(0, 0, 0), Point(1, -1, 0), Point(2, -2, 0), Point(3, -3, 0), Point(4, -4, 0),
                Point(5, -5, 0) });
        answer([](QDialog* d) {
            QTableWidget* t = table(d);
            QAbstractItemModelTester tester(t->model());
            t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
            // Only one cell of row 4: a touched row goes as a whole.
            t->setRangeSelected(QTableWidgetSelectionRange(4, 1, 4, 1), true);
            QAction* del = nullptr;
            for (QAction* a : t->actions())
                if (a->text() == QLatin1String("Delete these rows"))
                    del = a;
            QVERIFY(del);
            QCOMPARE(t->contextMenuPolicy(), Qt::ActionsContextMenu);
            del->trigger();
            QCOMPARE(rows(t), QStringList({ "0,0", "3,-3", "5,-5" }));
            QVERIFY(t->selectedRanges().isEmpty());
            // With nothing selected the action removes nothing.
            del->trigger();
            QCOMPARE(t->rowCount(), 3);
            testsupport::clickButton(d, "applybutton");
        });
        QCOMPARE(int(p->getVertices().size()), 6);
        w.editPolygonPrismItemSlot(p);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 3);
        QCOMPARE(v[1].x, 3.0);
        QCOMPARE(v[2].y, -5.0);
    }
};

QTEST_MAIN(TestPrismEditor)
#include "tst_prismeditor.moc"
