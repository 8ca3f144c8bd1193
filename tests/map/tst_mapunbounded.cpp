#include "map/mapview.h"
#include "model/polygonprismitem.h"
#include "project/project.h"
#include "tests/map/mapparts.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QtTest>
#include <cmath>
#include <limits>

// A prism whose outline runs to infinity across its strike covers the map to the view's edge on
// that side.
class TestMapUnbounded : public QObject
{
    Q_OBJECT

private slots:
    void footprintToTheEdge_data()
    {
        QTest::addColumn<double>("across"); // the open side: -1 west, 1 east of the edge
        QTest::newRow("to the east") << 1.0;
        QTest::newRow("to the west") << -1.0;
    }
    void footprintToTheEdge()
    {
        QFETCH(double, across);
        const double inf = std::numeric_limits<double>::infinity();
        Project project;
        auto* prism = new PolygonPrismItem(&project);
        prism->setCenter(Point(512000, 7012000, 0));
        prism->setAzimuth(0);
        prism->setColor(mapparts::prismcolour);
        prism->setVertices({ Point(100, -50, 0), Point(across * inf, -50, 0),
            Point(across * inf, -150, 0), Point(100, -150, 0) });
        project.addMassItem(prism);
        MapView view(&project);
        view.resize(mapparts::mapsize);
        view.show();
        view.setView(QPointF(512000, 7012000), 0.5);
        QCoreApplication::processEvents();
        const QImage image = view.grab().toImage();
        // The edge runs north-south 100 m east of the axis point; the strike is endless.
        for (const double x : { -600.0, -20.0, 220.0, 550.0 }) {
            for (const double y : { -400.0, 0.0, 400.0 }) {
                const QColor seen
                    = mapparts::pixelAt(image, view.mapToPixel(512000 + x, 7012000 + y));
                const bool covered = across * (x - 100) > 0;
                QVERIFY2((seen == QColor(Qt::white)) != covered,
                    qPrintable(QStringLiteral("%1, %2: %3").arg(x).arg(y).arg(seen.name())));
            }
        }
    }
};

QTEST_MAIN(TestMapUnbounded)
#include "tst_mapunbounded.moc"
