#include "map/mapview.h"
#include "model/sphereitem.h"
#include "project/project.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor spherecolour(200, 30, 30);

// A map of one sphere at UTM coordinates, 600 x 500 pixels.
struct Map
{
    Project project;
    SphereItem* sphere = nullptr;
    MapView map { &project };

    Map()
    {
        sphere = new SphereItem(&project);
        sphere->setCenter(Point(500000, 7000000, -100));
        sphere->setRadius(80);
        sphere->setColor(spherecolour);
        project.addMassItem(sphere);
        map.resize(600, 500);
        map.show();
        map.fitAll();
        map.setView(QPointF(500000, 7000000), 0.5);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, at, map.mapToGlobal(at.toPoint()),
            type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(&map, &e);
    }
    void key(QEvent::Type type, int k)
    {
        QKeyEvent e(type, k, Qt::NoModifier);
        QApplication::sendEvent(&map, &e);
    }
    void drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, from, button);
        mouse(QEvent::MouseMove, (from + to) / 2, button);
        mouse(QEvent::MouseMove, to, button);
        mouse(QEvent::MouseButtonRelease, to, button);
    }
};

}

// The map's tools and looking around, on the map alone.
class TestMapTools : public QObject
{
    Q_OBJECT

private slots:
    // Panning is the same as in a section: the middle button anywhere, the left one with Space
    // held even over a body's handle, and the left one from empty space. What lay under the
    // pointer stays under it, and no body moves.
    void pans_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("space");
        QTest::addColumn<bool>("onbody");
        QTest::newRow("middle, on the body") << int(Qt::MiddleButton) << false << true;
        QTest::newRow("Space and left, on the body") << int(Qt::LeftButton) << true << true;
        QTest::newRow("left, on empty space") << int(Qt::LeftButton) << false << false;
    }

    void pans()
    {
        QFETCH(int, button);
        QFETCH(bool, space);
        QFETCH(bool, onbody);
        Map m;
        const QPointF from
            = onbody ? m.map.bodyHandle(0) : m.map.mapToPixel(500000 - 300, 7000000 + 200);
        const QPointF under = m.map.pixelToMap(from);
        if (space)
            m.key(QEvent::KeyPress, Qt::Key_Space);
        m.drag(from, from + QPointF(40, 30), Qt::MouseButton(button));
        if (space)
            m.key(QEvent::KeyRelease, Qt::Key_Space);
        const QPointF still = m.map.mapToPixel(under.x(), under.y());
        TOLVANE_COMPARE_ABS(still.x(), from.x() + 40, 1e-6);
        TOLVANE_COMPARE_ABS(still.y(), from.y() + 30, 1e-6);
        QCOMPARE(m.sphere->getCenter().x, 500000.0);
        QCOMPARE(m.project.undoStack()->count(), 0);
    }

    // "New Section" is a tool: while chosen, a drag draws the line instead of panning or moving
    // a body; Escape gives it up with nothing drawn; a finished line ends it.
    void newSectionTool()
    {
        Map m;
        QSignalSpy drawn(&m.map, &MapView::newSectionDrawn);
        m.map.setNewSectionTool(true);
        QVERIFY(m.map.tool());
        QCOMPARE(m.map.cursor().shape(), Qt::CrossCursor);
        m.mouse(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
        m.mouse(QEvent::MouseMove, QPointF(200, 150), Qt::LeftButton);
        m.key(QEvent::KeyPress, Qt::Key_Escape);
        QVERIFY(!m.map.isNewSectionTool());
        QVERIFY(!m.map.newSectionAction()->isChecked());
        m.mouse(QEvent::MouseButtonRelease, QPointF(200, 150), Qt::LeftButton);
        QCOMPARE(drawn.count(), 0);

        m.map.newSectionAction()->trigger();
        const QPointF start = m.map.bodyHandle(0);
        const QPointF a = m.map.pixelToMap(start);
        const QPointF b = m.map.pixelToMap(start + QPointF(200, 0));
        m.drag(start, start + QPointF(200, 0));
        QCOMPARE(drawn.count(), 1);
        TOLVANE_COMPARE_ABS(drawn.last().at(0).toPointF().x(), a.x(), 1e-6);
        TOLVANE_COMPARE_ABS(drawn.last().at(1).toPointF().x(), b.x(), 1e-6);
        // The press on the body's handle drew; it moved nothing.
        QCOMPARE(m.sphere->getCenter().x, 500000.0);
        QVERIFY(!m.map.isNewSectionTool());
        QVERIFY(!m.map.tool());
    }

    void pictureFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << "map.png" << QByteArray("png");
        QTest::newRow("JPEG") << "map.jpg" << QByteArray("jpeg");
        QTest::newRow("TIFF") << "map.tiff" << QByteArray("tiff");
    }

    // The map saves the pictures the section does; the body's disc is where the map draws it.
    void pictureFormats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        Map m;
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QVERIFY(m.map.writePicture(file, m.map.size()));
        QImageReader reader(file);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), m.map.size());
        // The footprint is filled with the body's colour, lightened over the white map.
        const QColor at = image.pixelColor(m.map.mapToPixel(500000 + 40, 7000000 + 40).toPoint());
        QVERIFY2(at.red() > 180 && at.red() - at.green() > 80 && at.red() - at.blue() > 80,
            qPrintable(at.name()));
        // 300 m away there is no body.
        const QColor away
            = image.pixelColor(m.map.mapToPixel(500000 + 300, 7000000 + 150).toPoint());
        QVERIFY2(std::abs(away.red() - away.green()) < 20, qPrintable(away.name()));
    }

    void svgPicture()
    {
        Map m;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("map.svg"));
        QVERIFY(m.map.writePicture(file, m.map.size()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray svg = f.readAll();
        QVERIFY(svg.contains("<title>Map</title>"));
        QVERIFY(svg.contains(spherecolour.name().toLatin1()));
    }
};

QTEST_MAIN(TestMapTools)
#include "tst_maptools.moc"
