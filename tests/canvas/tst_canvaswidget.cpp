#include "canvas/canvastool.h"
#include "canvas/canvaswidget.h"
#include "canvas/picturewriter.h"
#include "project/project.h"
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

namespace {

// A canvas whose left half is empty space and whose right half holds something to drag; it
// records what the shared layer hands it.
class Canvas : public CanvasWidget
{
public:
    QPointF panned;
    int pans = 0;
    QPointF zoomedat;
    double zoomfactor = 0;
    int presses = 0;
    int moves = 0;
    int releases = 0;
    Project* project = nullptr;

protected:
    void panPixels(QPointF delta) override
    {
        panned += delta;
        ++pans;
    }
    void zoomAtPixel(QPointF pixel, double factor) override
    {
        zoomedat = pixel;
        zoomfactor = factor;
    }
    bool isEmptyAt(QPointF p) const override { return p.x() < width() / 2; }
    QString pointerTextAt(QPointF p) const override
    {
        return QStringLiteral("at %1 %2").arg(p.x()).arg(p.y());
    }
    void viewPressed(QMouseEvent*) override
    {
        ++presses;
        beginCanvasEdit(project);
    }
    void viewMoved(QMouseEvent*) override { ++moves; }
    void viewReleased(QMouseEvent*) override
    {
        ++releases;
        endCanvasEdit();
    }
};

// A tool that takes left presses and moves, and Escape, and counts its turns.
class Tool : public CanvasTool
{
public:
    int active = 0;
    int presses = 0;
    int moves = 0;
    int escapes = 0;

    void activate() override { ++active; }
    void deactivate() override { --active; }
    bool mousePressed(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return false;
        ++presses;
        return true;
    }
    bool mouseMoved(QMouseEvent*) override
    {
        ++moves;
        return true;
    }
    bool keyPressed(QKeyEvent* e) override
    {
        if (e->key() != Qt::Key_Escape)
            return false;
        ++escapes;
        return true;
    }
};

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, w->mapToGlobal(at.toPoint()),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void key(QWidget* w, QEvent::Type type, int k)
{
    QKeyEvent e(type, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPointF from, QPointF to, Qt::MouseButton button)
{
    mouse(w, QEvent::MouseButtonPress, from, button);
    mouse(w, QEvent::MouseMove, (from + to) / 2, button);
    mouse(w, QEvent::MouseMove, to, button);
    mouse(w, QEvent::MouseButtonRelease, to, button);
}

}

// The layer the section canvas and the map share: looking around the same way in both, the
// chosen tool first, one interactive edit per drag, the pointer's read-out and the pictures.
class TestCanvasWidget : public QObject
{
    Q_OBJECT

private slots:
    void pansTheSameWayEverywhere_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("space");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<bool>("pans");
        QTest::newRow("middle drag on something")
            << int(Qt::MiddleButton) << false << QPointF(150, 50) << true;
        QTest::newRow("Space and left on something")
            << int(Qt::LeftButton) << true << QPointF(150, 50) << true;
        QTest::newRow("left on empty space")
            << int(Qt::LeftButton) << false << QPointF(20, 50) << true;
        QTest::newRow("left on something: the view's")
            << int(Qt::LeftButton) << false << QPointF(150, 50) << false;
        QTest::newRow("right on empty space: the view's")
            << int(Qt::RightButton) << false << QPointF(20, 50) << false;
    }

    void pansTheSameWayEverywhere()
    {
        QFETCH(int, button);
        QFETCH(bool, space);
        QFETCH(QPointF, from);
        QFETCH(bool, pans);
        Canvas c;
        c.resize(200, 100);
        if (space)
            key(&c, QEvent::KeyPress, Qt::Key_Space);
        drag(&c, from, from + QPointF(30, -10), Qt::MouseButton(button));
        if (space)
            key(&c, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(c.panned, pans ? QPointF(30, -10) : QPointF());
        QCOMPARE(c.pans, pans ? 2 : 0);
        QVERIFY(!c.isPanning());
        // What does not pan is the view's to handle, whatever the button.
        QCOMPARE(c.presses, pans ? 0 : 1);
        QCOMPARE(c.releases, pans ? 0 : 1);
    }

    // One notch of the wheel shows the view 1.25 times closer about the pointer; turning back
    // undoes it exactly.
    void wheelZoomsAboutThePointer()
    {
        Canvas c;
        c.resize(200, 100);
        QWheelEvent in(QPointF(60, 40), c.mapToGlobal(QPoint(60, 40)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&c, &in);
        QCOMPARE(c.zoomedat, QPointF(60, 40));
        QCOMPARE(c.zoomfactor, 1.25);
        QCOMPARE(CanvasWidget::wheelFactor(-240), 1 / (1.25 * 1.25));
        QCOMPARE(CanvasWidget::wheelFactor(120) * CanvasWidget::wheelFactor(-120), 1.0);
    }

    // A chosen tool takes the mouse and the keys it wants before the view; panning still
    // works; another tool, or none, deactivates it.
    void toolComesFirst()
    {
        Canvas c;
        c.resize(200, 100);
        Tool tool;
        c.setTool(&tool);
        QCOMPARE(tool.active, 1);
        drag(&c, QPointF(20, 50), QPointF(60, 50), Qt::LeftButton);
        QCOMPARE(tool.presses, 1);
        QCOMPARE(tool.moves, 2);
        QCOMPARE(c.pans, 0);
        QCOMPARE(c.presses, 0);
        drag(&c, QPointF(150, 50), QPointF(160, 50), Qt::MiddleButton);
        QCOMPARE(c.pans, 2);
        QCOMPARE(tool.presses, 1);
        key(&c, QEvent::KeyPress, Qt::Key_Escape);
        QCOMPARE(tool.escapes, 1);
        c.setTool(nullptr);
        QCOMPARE(tool.active, 0);
        drag(&c, QPointF(150, 50), QPointF(160, 50), Qt::LeftButton);
        QCOMPARE(c.presses, 1);
    }

    // One interactive edit per drag, however presses and ends come: a second begin joins the
    // first, and the canvas going ends the one it holds.
    void oneEditPerCanvas()
    {
        Project project;
        {
            Canvas c;
            c.project = &project;
            c.resize(200, 100);
            mouse(&c, QEvent::MouseButtonPress, QPointF(150, 50), Qt::LeftButton);
            QVERIFY(project.isInteractiveEdit());
            c.beginCanvasEdit(&project);
            mouse(&c, QEvent::MouseButtonRelease, QPointF(150, 50), Qt::LeftButton);
            QVERIFY(!project.isInteractiveEdit());
            c.endCanvasEdit();
            QVERIFY(!project.isInteractiveEdit());
            mouse(&c, QEvent::MouseButtonPress, QPointF(150, 50), Qt::LeftButton);
            QVERIFY(c.isCanvasEditOpen());
        }
        QVERIFY(!project.isInteractiveEdit());
    }

    void pointerReadout()
    {
        Canvas c;
        c.resize(200, 100);
        QSignalSpy texts(&c, &CanvasWidget::pointerTextChanged);
        mouse(&c, QEvent::MouseMove, QPointF(12, 34), Qt::NoButton);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("at 12 34"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&c, &leave);
        QVERIFY(texts.last().at(0).toString().isEmpty());
    }

    void pictureFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << "map.png" << QByteArray("png");
        QTest::newRow("JPEG") << "map.jpeg" << QByteArray("jpeg");
        QTest::newRow("TIFF") << "map.tif" << QByteArray("tiff");
        QTest::newRow("SVG") << "map.svg" << QByteArray("svg");
        QTest::newRow("no known suffix: PNG") << "map.picture" << QByteArray("png");
    }

    // The file has the format its name asks for, and the picture drawn: a red square on white.
    void pictureFormats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QVERIFY(
            picturewriter::write(file, QSize(40, 30), QStringLiteral("Square"), [](QPainter& p) {
                p.fillRect(QRect(0, 0, 40, 30), Qt::white);
                p.fillRect(QRect(10, 10, 10, 10), Qt::red);
            }));
        if (format == "svg") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY(text.contains("<svg"));
            QVERIFY(text.contains("<title>Square</title>"));
            QVERIFY(text.contains("#ff0000"));
            return;
        }
        QImageReader reader(file);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(40, 30));
        const QColor inside = image.pixelColor(15, 15);
        const QColor outside = image.pixelColor(30, 5);
        QVERIFY(inside.red() > 200 && inside.green() < 60 && inside.blue() < 60);
        QVERIFY(outside.red() > 200 && outside.green() > 200 && outside.blue() > 200);
        // An unknown suffix is no format of its own.
        QCOMPARE(picturewriter::formatFor(QStringLiteral("map.picture")), QString());
    }

    void unwritablePicture()
    {
        QVERIFY(!picturewriter::write(QStringLiteral("/nonexistent-folder/map.png"), QSize(4, 4),
            QString(), [](QPainter&) {}));
    }
};

QTEST_MAIN(TestCanvasWidget)
#include "tst_canvaswidget.moc"
