#include "app/bodiesdock.h"
#include "app/bodiestablemodel.h"
#include "app/mainwindow.h"
#include "app/windowstate.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/magnetization.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

// The "Bodies" dock on a shown main window: what its table shows, edits as steps, sorting and
// the current body shared with the Mass Index.
class TestBodiesDock : public QObject
{
    Q_OBJECT

    // A sphere, a prism with ends, a cylinder and a cloud of an ore body near 501 000 E,
    // 7 122 500 N, in that order; the window shown with the dock opened from the Model menu.
    struct Fixture
    {
        MainWindow mw;
        BodiesDock* dock = nullptr;
        SphereItem* lens = nullptr;
        PolygonPrismItem* dyke = nullptr;
        CylinderItem* channel = nullptr;
        CloudItem* voids = nullptr;
        std::unique_ptr<QAbstractItemModelTester> tester;
        std::unique_ptr<QAbstractItemModelTester> sortedtester;

        Fixture()
        {
            Project* p = mw.project();
            lens = new SphereItem(p);
            lens->setName(QStringLiteral("Sulphide lens"));
            lens->setCenter(Point(501000, 7122500, 150));
            lens->setRadius(80);
            lens->setDensity(350);
            p->addMassItem(lens);
            dyke = new PolygonPrismItem(p);
            dyke->setName(QStringLiteral("Dyke"));
            dyke->setCenter(Point(501500, 7122500, 200));
            dyke->setVertices(
                { Point(-20, 0, 0), Point(20, 0, 0), Point(20, -300, 0), Point(-20, -300, 0) });
            dyke->setDensity(-120);
            dyke->setStrikeLimits(-200, 450);
            p->addMassItem(dyke);
            channel = new CylinderItem(p);
            channel->setName(QStringLiteral("Channel"));
            channel->setCenter(Point(500600, 7122500, 260));
            channel->setRadius(40);
            channel->setDensity(-450);
            p->addMassItem(channel);
            voids = new CloudItem(p);
            voids->setName(QStringLiteral("Karst voids"));
            voids->setPointmass(-2.5e6);
            p->addMassItem(voids);
            mw.resize(1200, 800);
            mw.show();
            QVERIFY(QTest::qWaitForWindowExposed(&mw));
            dock = mw.findChild<BodiesDock*>(QStringLiteral("bodiesdockwidget"));
            QVERIFY(dock);
            QVERIFY(dock->isHidden());
            QAction* toggle
                = testsupport::menuAction(mw, QStringLiteral("&Model"), QStringLiteral("&Bodies"));
            QVERIFY(toggle);
            toggle->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(dock));
            tester = std::make_unique<QAbstractItemModelTester>(dock->model());
            sortedtester = std::make_unique<QAbstractItemModelTester>(dock->table()->model());
        }
        QTableView* table() { return dock->table(); }
        // The text shown in the table's row and column as it is sorted.
        QString shown(int row, int column)
        {
            return table()->model()->index(row, column).data().toString();
        }
        // The names down the table.
        QStringList names()
        {
            QStringList n;
            for (int r = 0; r < table()->model()->rowCount(); ++r)
                n << shown(r, BodiesTableModel::Name);
            return n;
        }
        // Types text into the cell of the body's row and column and presses Enter.
        void type(int body, int column, const QString& text)
        {
            const QModelIndex cell = static_cast<QSortFilterProxyModel*>(table()->model())
                                         ->mapFromSource(dock->model()->index(body, column));
            table()->setCurrentIndex(cell);
            table()->edit(cell);
            auto* editor = table()->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->selectAll();
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits the text on its way back to the event loop.
            QCoreApplication::processEvents();
        }
        void clickHeader(int column)
        {
            QHeaderView* header = table()->horizontalHeader();
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                QPoint(x, header->height() / 2));
        }
    };

private slots:
    void cleanup()
    {
        testsupport::setDisplayUnits(1, 0, 0, 0);
        Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_SI);
    }

    void shows_data()
    {
        QTest::addColumn<int>("densityunit");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("kind") << 0 << 1 << int(BodiesTableModel::Kind) << "Polygon Prism";
        QTest::newRow("density") << 0 << 0 << int(BodiesTableModel::Density) << "350";
        QTest::newRow("density, g/cm^3") << 1 << 2 << int(BodiesTableModel::Density) << "-0.45";
        QTest::newRow("point mass") << 1 << 3 << int(BodiesTableModel::Density) << "-2500000 kg";
        QTest::newRow("strike from") << 0 << 1 << int(BodiesTableModel::StrikeFrom) << "-200";
        QTest::newRow("strike to") << 0 << 1 << int(BodiesTableModel::StrikeTo) << "450";
        QTest::newRow("a cylinder runs on")
            << 0 << 2 << int(BodiesTableModel::StrikeTo) << "\u2014";
        QTest::newRow("not magnetised") << 0 << 0 << int(BodiesTableModel::Susceptibility) << "0";
        QTest::newRow("no remanence") << 0 << 0 << int(BodiesTableModel::Remanence) << "\u2014";
    }
    void shows()
    {
        QFETCH(int, densityunit);
        QFETCH(int, body);
        QFETCH(int, column);
        QFETCH(QString, text);
        Fixture f;
        testsupport::setDisplayUnits(1, 0, densityunit, 0);
        f.mw.project()->displayUnitsChanged();
        QCOMPARE(f.shown(body, column), text);
        QCOMPARE(f.table()->model()->headerData(BodiesTableModel::Density, Qt::Horizontal),
            QVariant(densityunit ? QStringLiteral("Density (g/cm^3)")
                                 : QStringLiteral("Density (kg/m^3)")));
    }

    // Typed into a cell and entered: one step that changes the body, undone as one.
    void editIsOneStep_data()
    {
        QTest::addColumn<int>("densityunit");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value"); // SI, or NaN for the name
        QTest::newRow("density") << 0 << 0 << int(BodiesTableModel::Density) << "420" << 420.0;
        QTest::newRow("density, g/cm^3")
            << 1 << 2 << int(BodiesTableModel::Density) << "-0.3" << -300.0;
        QTest::newRow("point mass") << 0 << 3 << int(BodiesTableModel::Density) << "-3e6" << -3e6;
        QTest::newRow("strike to") << 0 << 1 << int(BodiesTableModel::StrikeTo) << "600" << 600.0;
        QTest::newRow("strike from taken away") << 0 << 1 << int(BodiesTableModel::StrikeFrom) << ""
                                                << -std::numeric_limits<double>::infinity();
        QTest::newRow("name") << 0 << 2 << int(BodiesTableModel::Name) << "Buried channel"
                              << std::nan("");
        QTest::newRow("susceptibility")
            << 0 << 0 << int(BodiesTableModel::Susceptibility) << "0.012" << 0.012;
        QTest::newRow("remanence") << 0 << 1 << int(BodiesTableModel::Remanence) << "2.5" << 2.5;
    }
    void editIsOneStep()
    {
        QFETCH(int, densityunit);
        QFETCH(int, body);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, value);
        testsupport::setDisplayUnits(1, 0, densityunit, 0);
        Fixture f;
        MassItem* item = f.mw.project()->bodies()[size_t(body)];
        auto read = [&]() -> QVariant {
            switch (column) {
            case BodiesTableModel::Name:
                return item->getName();
            case BodiesTableModel::Density:
                return item->getFittedValue();
            case BodiesTableModel::StrikeFrom:
                return f.dyke->getStrikeFrom();
            case BodiesTableModel::Susceptibility:
                return item->getMagnetization().susceptibility;
            case BodiesTableModel::Remanence:
                return item->getMagnetization().remanence;
            default:
                return f.dyke->getStrikeTo();
            }
        };
        const QVariant before = read();
        const QModelIndex cell = f.dock->model()->index(body, column);
        const QString cellbefore = cell.data(Qt::EditRole).toString();
        QUndoStack* stack = f.mw.project()->undoStack();
        const int steps = stack->count();
        f.type(body, column, typed);
        if (std::isnan(value))
            QCOMPARE(read().toString(), typed);
        else
            QCOMPARE(read().toDouble(), value);
        QCOMPARE(stack->count(), steps + 1);
        stack->undo();
        QCOMPARE(read(), before);
        // The table follows the undo.
        QCOMPARE(cell.data(Qt::EditRole).toString(), cellbefore);
    }

    // A text that is no number, or a strike limit past the other one, is refused with the
    // editors' message and changes nothing.
    void refused_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("not a number") << 0 << int(BodiesTableModel::Density) << "2,67";
        QTest::newRow("nan") << 3 << int(BodiesTableModel::Density) << "nan";
        QTest::newRow("strike from past to") << 1 << int(BodiesTableModel::StrikeFrom) << "500";
        QTest::newRow("strike to before from") << 1 << int(BodiesTableModel::StrikeTo) << "-300";
    }
    void refused()
    {
        QFETCH(int, body);
        QFETCH(int, column);
        QFETCH(QString, typed);
        Fixture f;
        const QString shown = f.dock->model()->index(body, column).data().toString();
        const double density = f.mw.project()->bodies()[size_t(body)]->getFittedValue();
        const int steps = f.mw.project()->undoStack()->count();
        bool asked = false;
        testsupport::answerModal([&asked](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            asked = box->windowTitle() == QStringLiteral("Invalid Number");
            box->accept();
        });
        f.type(body, column, typed);
        QVERIFY(asked);
        QCOMPARE(f.dock->model()->index(body, column).data().toString(), shown);
        QCOMPARE(f.mw.project()->bodies()[size_t(body)]->getFittedValue(), density);
        QCOMPARE(f.dyke->getStrikeFrom(), -200.0);
        QCOMPARE(f.dyke->getStrikeTo(), 450.0);
        QCOMPARE(f.mw.project()->undoStack()->count(), steps);
        // Nor does the model take it from anyone else.
        QVERIFY(!f.dock->model()->setData(f.dock->model()->index(body, column), typed));
        QCOMPARE(f.mw.project()->undoStack()->count(), steps);
    }

    // Susceptibilities shown and typed in cgs when the display units say so: 1 cgs is 4 pi SI.
    // An emptied remanence is none.
    void magnetisationInDisplayUnits()
    {
        Fixture f;
        Magnetization m;
        m.susceptibility = 0.04 * M_PI;
        m.remanence = 1.5;
        f.lens->setMagnetization(m);
        Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_CGS);
        f.mw.project()->displayUnitsChanged();
        QCOMPARE(f.table()->model()->headerData(BodiesTableModel::Susceptibility, Qt::Horizontal),
            QVariant(QStringLiteral("Susceptibility (cgs)")));
        QCOMPARE(f.shown(0, BodiesTableModel::Susceptibility), QStringLiteral("0.01"));
        f.type(0, BodiesTableModel::Susceptibility, QStringLiteral("0.002"));
        TOLVANE_COMPARE(f.lens->getMagnetization().susceptibility, 0.008 * M_PI, 1e-15);
        // The first cell's editor goes before the next opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.type(0, BodiesTableModel::Remanence, QString());
        QCOMPARE(f.lens->getMagnetization().remanence, 0.0);
        QCOMPARE(f.shown(0, BodiesTableModel::Remanence), QStringLiteral("\u2014"));
    }

    // A layer that runs to infinity across the strike takes a strike limit from the table as one
    // step, and then pulls as the slab infinite across and ending along the strike: at the
    // height h over a layer of depths 0 to t, 2 G rho times the integral over z = h .. h + t
    // of pi / 2 + atan(e / z), e the distance to the end along the strike.
    void unboundedLayerTakesAStrikeLimit()
    {
        Fixture f;
        auto* layer = new PolygonPrismItem(f.mw.project());
        layer->setName(QStringLiteral("Cover"));
        layer->setCenter(Point(501000, 7122500, 0));
        const double inf = std::numeric_limits<double>::infinity();
        layer->setVertices(
            { Point(-inf, 0, 0), Point(inf, 0, 0), Point(inf, -100, 0), Point(-inf, -100, 0) });
        layer->setDensity(-300);
        f.mw.project()->addMassItem(layer);
        QApplication::processEvents();
        const Point station(501000, 7122500, 50);
        const double pull = layer->getGravityEffect(station);
        const int steps = f.mw.project()->undoStack()->count();
        f.type(4, int(BodiesTableModel::StrikeTo), QStringLiteral("800"));
        QCOMPARE(layer->getStrikeTo(), 800.0);
        QCOMPARE(f.mw.project()->undoStack()->count(), steps + 1);
        const long double e = 800, G = 6.67408e-11L, pi = 3.141592653589793238462643383279502884L;
        auto part
            = [e](long double z) { return z * std::atan(e / z) + e / 2 * std::log(e * e + z * z); };
        const double expected = double(2 * G * -300 * (pi / 2 * 100 + part(150) - part(50)));
        TOLVANE_COMPARE(layer->getGravityEffect(station), expected, 1e-12);
        f.mw.project()->undoStack()->undo();
        QCOMPARE(layer->getStrikeTo(), inf);
        TOLVANE_COMPARE_EXACT(layer->getGravityEffect(station), pull);
    }

    // A click on a header sorts by its column, by value; a second the other way. An edit puts
    // the row where its new value goes.
    void sorts()
    {
        Fixture f;
        QCOMPARE(f.names(), QStringList({ "Sulphide lens", "Dyke", "Channel", "Karst voids" }));
        f.clickHeader(BodiesTableModel::Density);
        // The cloud has a point mass, no density: after the others.
        QCOMPARE(f.names(), QStringList({ "Channel", "Dyke", "Sulphide lens", "Karst voids" }));
        f.dyke->setDensity(900);
        QCOMPARE(f.names(), QStringList({ "Channel", "Sulphide lens", "Dyke", "Karst voids" }));
        f.clickHeader(BodiesTableModel::Density);
        QCOMPARE(f.names().mid(1), QStringList({ "Dyke", "Sulphide lens", "Channel" }));
        f.clickHeader(BodiesTableModel::Name);
        QCOMPARE(f.names(), QStringList({ "Channel", "Dyke", "Karst voids", "Sulphide lens" }));
        f.clickHeader(BodiesTableModel::StrikeTo);
        // Bodies without an end run on: after the prism's 450 m.
        QCOMPARE(f.names().first(), QStringLiteral("Dyke"));
    }

    // A row clicked in the sorted table makes its body the Mass Index's current one, and the
    // other way round.
    void selectionBothWays()
    {
        Fixture f;
        f.clickHeader(BodiesTableModel::Name);
        QListView* massindex = testsupport::massIndexView(f.mw);
        // Row 2 of the sorted table is "Karst voids", body 3.
        const QRect row = f.table()->visualRect(f.table()->model()->index(2, 0));
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QCOMPARE(massindex->currentIndex().row(), 3);
        QVERIFY(massindex->selectionModel()->isRowSelected(3, QModelIndex()));
        // The Mass Index chooses the lens, body 0: the table's row 3.
        const QRect lens = massindex->visualRect(massindex->model()->index(0, 0));
        QTest::mouseClick(massindex->viewport(), Qt::LeftButton, Qt::NoModifier,
            lens.center() + QPoint(lens.width() / 4, 0));
        QCOMPARE(massindex->currentIndex().row(), 0);
        QCOMPARE(f.dock->currentBody(), 0);
        QCOMPARE(f.table()->currentIndex().row(), 3);
        QVERIFY(f.table()->selectionModel()->isRowSelected(3, QModelIndex()));
    }

    // Bodies added, removed and brought back by undo come and go in the table, each as the user
    // makes it.
    void followsTheModel()
    {
        Fixture f;
        Project* p = f.mw.project();
        auto* sill = new SphereItem(p);
        sill->setName(QStringLiteral("Sill"));
        sill->setDensity(210);
        p->addMassItem(sill);
        QCOMPARE(f.names().last(), QStringLiteral("Sill"));
        QCOMPARE(f.shown(4, BodiesTableModel::Density), QStringLiteral("210"));
        QCoreApplication::processEvents();
        p->removeBody(1);
        QCOMPARE(f.names(), QStringList({ "Sulphide lens", "Channel", "Karst voids", "Sill" }));
        QCoreApplication::processEvents();
        p->undoStack()->undo();
        QCOMPARE(
            f.names(), QStringList({ "Sulphide lens", "Dyke", "Channel", "Karst voids", "Sill" }));
        QCOMPARE(f.shown(1, BodiesTableModel::StrikeTo), QStringLiteral("450"));
    }

    // Many bodies added at once (a model read in) are all in the table, in its order by density,
    // once the work is done, and the Mass Index's body is still the current one.
    void manyAtOnce()
    {
        Fixture f;
        Project* p = f.mw.project();
        f.clickHeader(BodiesTableModel::Density);
        testsupport::massIndexView(f.mw)->setCurrentIndex(
            testsupport::massIndexModel(f.mw)->index(1));
        for (int k = 0; k < 40; ++k) {
            auto* s = new SphereItem(p);
            s->setName(QStringLiteral("Lens %1").arg(k));
            s->setDensity(10.0 * k - 190);
            p->addMassItem(s);
        }
        QCoreApplication::processEvents();
        QCOMPARE(f.table()->model()->rowCount(), 44);
        double last = -1e300;
        for (int r = 0; r + 1 < 44; ++r) {
            const double d = f.table()
                                 ->model()
                                 ->index(r, BodiesTableModel::Density)
                                 .data(BodiesTableModel::SortRole)
                                 .toDouble();
            QVERIFY(d >= last);
            last = d;
        }
        QCOMPARE(f.dock->currentBody(), 1);
        QCOMPARE(f.shown(f.table()->currentIndex().row(), BodiesTableModel::Name),
            QStringLiteral("Dyke"));
    }

    // The window state holds the dock once it was shown, and not before: a window the user never
    // opened it in is written as before.
    void windowState()
    {
        MainWindow mw;
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        auto names = [](const WindowState& s) {
            QStringList n;
            for (const DockWindowState& d : s.docks)
                n << d.name;
            return n;
        };
        QVERIFY(!names(savedWindowState(mw)).contains(QStringLiteral("bodiesdockwidget")));
        auto* dock = mw.findChild<BodiesDock*>(QStringLiteral("bodiesdockwidget"));
        dock->show();
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        dock->hide();
        const WindowState state = savedWindowState(mw);
        const int at = names(state).indexOf(QStringLiteral("bodiesdockwidget"));
        QVERIFY(at >= 0);
        QCOMPARE(state.docks[size_t(at)].visible, std::optional<bool>(false));
    }
};

QTEST_MAIN(TestBodiesDock)
#include "tst_bodiesdock.moc"
