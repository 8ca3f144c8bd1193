/*
 * Checks the list of bodies at three levels: the answers of its model for each role, the fixed
 * pixel layout of its delegate, and the shown list under real mouse clicks and screen grabs. Most
 * tests go through a fixture that fills a project and shows the window, then change a body
 * directly and expect model and picture to follow without further calls. Row rectangles, clicks
 * and grabbed images share the coordinates of the list's viewport, so an offset within a row can
 * be used for all of them. The display unit for susceptibility is global and is put back after
 * use.
 */
#include "app/mainwindow.h"
#include "app/massindexitemdelegate.h"
#include "model/clouditem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QColorDialog>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <limits>

// The body list: row geometry, clicks on the toggles and the swatch, and painting.
class TestMassIndex : public QObject
{
    Q_OBJECT

    // A shown window with one body per name; the list is the first row at the top left.
    struct Fixture
    {
        MainWindow mw;
        // Declared after the window because it needs the window's model. Members are destroyed in
        // reverse order, so the tester also goes first, while the model still exists.
        QAbstractItemModelTester tester { testsupport::massIndexModel(mw) };
        // Plain pointers in the order of the names, so bodies[i] is the body in row i. The vector
        // does not delete them.
        std::vector<SphereItem*> bodies;
        explicit Fixture(const QStringList& names)
        {
            for (const QString& n : names) {
                SphereItem* s = new SphereItem(mw.project());
                s->setName(n);
                mw.project()->addMassItem(s);
                bodies.push_back(s);
            }
            mw.resize(900, 700);
            mw.show();
            // Row rectangles and grabs depend on a list that is laid out and on screen, so the
            // constructor waits for the window to be exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&mw));
        }
        // Ask for this again after a change of layout; the rectangle is computed at the call and
        // not kept up to date.
        QRect row(int i)
        {
            return testsupport::massIndexView(mw)->visualRect(
                testsupport::massIndexModel(mw)->index(i));
        }
        QWidget* viewport() { return testsupport::massIndexView(mw)->viewport(); }
    };

private slots:
    void emptyModel()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 0);
        // An invalid index must give neutral answers and not reach for a body that is not there:
        // the default grey, an empty type, inactive and not visible.
        const QModelIndex invalid;
        QCOMPARE(testsupport::massIndexModel(mw)->getColor(invalid), QColor(170, 170, 170));
        QCOMPARE(testsupport::massIndexModel(mw)->getType(invalid), QString());
        QVERIFY(!testsupport::massIndexModel(mw)->getActive(invalid));
        QVERIFY(!testsupport::massIndexModel(mw)->getVisible(invalid));
    }

    // The elements are 16 pixels wide and start 18 apart, at 2 + 18 * n: 2, 20, 38 and 56. The
    // name follows at 2 + 18 * 4 = 74. Built from two corner points, a QRect includes both, so 2
    // to 17 is 16 pixels.
    void geometry()
    {
        const QRect row(0, 0, 100, 20);
        QCOMPARE(MassIndexItemDelegate::elementRect(row, 0), QRect(QPoint(2, 2), QPoint(17, 17)));
        QCOMPARE(MassIndexItemDelegate::elementRect(row, 1), QRect(QPoint(20, 2), QPoint(35, 17)));
        QCOMPARE(MassIndexItemDelegate::elementRect(row, 2), QRect(QPoint(38, 2), QPoint(53, 17)));
        QCOMPARE(MassIndexItemDelegate::elementRect(row, 3), QRect(QPoint(56, 2), QPoint(71, 17)));
        QCOMPARE(MassIndexItemDelegate::nameRect(row).left(), 74);
        MassIndexItemDelegate d;
        QCOMPARE(d.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(100, 20));
    }

    // Display role is refused without a signal. Edit role is accepted and signals a change once,
    // but the value given is not taken over as the name, so "x" must not show up in the body.
    void setDataOnlyForEditRole()
    {
        Fixture f({ "a" });
        QSignalSpy spy(testsupport::massIndexModel(f.mw), &QAbstractItemModel::dataChanged);
        QVERIFY(!testsupport::massIndexModel(f.mw)->setData(
            testsupport::massIndexModel(f.mw)->index(0), "x", Qt::DisplayRole));
        QCOMPARE(spy.count(), 0);
        QVERIFY(testsupport::massIndexModel(f.mw)->setData(
            testsupport::massIndexModel(f.mw)->index(0), "x", Qt::EditRole));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(f.bodies[0]->getName(), QString("a"));
    }

    // The columns are offsets from the left edge of the row. 10 falls in the first square (2 to
    // 17), 27 in the second (20 to 35), 18 in the two-pixel gap between them and 90 in the name. A
    // new body is active and visible, so true and true means that the click did nothing.
    void clicks_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("visible");
        QTest::newRow("active toggle") << 10 << int(Qt::LeftButton) << false << true;
        QTest::newRow("visibility toggle") << 27 << int(Qt::LeftButton) << true << false;
        QTest::newRow("gap between toggles") << 18 << int(Qt::LeftButton) << true << true;
        QTest::newRow("right button on a toggle") << 10 << int(Qt::RightButton) << true << true;
        QTest::newRow("the name") << 90 << int(Qt::LeftButton) << true << true;
    }

    void clicks()
    {
        QFETCH(int, column);
        QFETCH(int, button);
        Fixture f({ "first", "second" });
        // Set after the bodies were added, so that the saved state checked at the end tells about
        // the click alone.
        f.mw.project()->setSaved(true);
        // The click goes to the second row, and the first body is checked to be untouched; a
        // toggle applied to the wrong row would show.
        const QRect r = f.row(1);
        QTest::mouseClick(f.viewport(), Qt::MouseButton(button), Qt::NoModifier,
            QPoint(r.left() + column, r.top() + 10));
        QCOMPARE(f.bodies[0]->isActive(), true);
        QTEST(f.bodies[1]->isActive(), "active");
        QTEST(f.bodies[1]->isVisible(), "visible");
        // Derived from the body itself, so one line covers all rows of data: the project is marked
        // as changed exactly when a toggle was switched.
        const bool changed = !f.bodies[1]->isActive() || !f.bodies[1]->isVisible();
        QCOMPARE(f.mw.project()->isSaved(), !changed);
    }

    void swatchOpensColourDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void swatchOpensColourDialog()
    {
        QFETCH(bool, accept);
        Fixture f({ "only" });
        f.mw.project()->setSaved(true);
        // Installed before the click, because the click opens the modal dialog and does not return
        // until it is closed.
        testsupport::answerModal([accept](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            QVERIFY(dialog);
            // The dialog starts from the body's present colour, here the grey a new body has.
            QCOMPARE(dialog->currentColor(), QColor(170, 170, 170));
            if (accept) {
                dialog->setCurrentColor(QColor(10, 200, 30));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        const QRect r = f.row(0);
        // Offset 45 lies in the third square, which spans 38 to 53, and 10 is about half the
        // height of the row.
        QTest::mouseClick(
            f.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 45, r.top() + 10));
        QCOMPARE(f.bodies[0]->getColor(), accept ? QColor(10, 200, 30) : QColor(170, 170, 170));
        // A chosen colour is one undoable step that marks the project; a cancelled choice
        // changes nothing and leaves it saved.
        QCOMPARE(f.mw.project()->isSaved(), !accept);
        // Adding the body in the fixture leaves the undo stack empty, as the cancelled case shows,
        // so the count of 1 comes from the colour alone.
        QCOMPARE(f.mw.undoStack()->count(), accept ? 1 : 0);
    }

    // Compares pixels of one grab. The two rows differ in colour, activity and visibility, so each
    // delegate element can be checked in one row against the other.
    void painting()
    {
        Fixture f({ "Ore body", "hidden" });
        f.bodies[0]->setColor(QColor(200, 0, 0));
        f.bodies[1]->setActive(false);
        f.bodies[1]->setVisible(false);
        const QImage img = f.viewport()->grab().toImage();
        const QRect r0 = f.row(0);
        const QRect r1 = f.row(1);
        // The swatch is filled with the body's colour, edge to edge.
        QCOMPARE(img.pixelColor(r0.left() + 39, r0.top() + 3), QColor(200, 0, 0));
        QCOMPARE(img.pixelColor(r0.left() + 53, r0.top() + 17), QColor(200, 0, 0));
        // The second body was given no colour and keeps the default grey; being inactive and
        // hidden does not alter its swatch.
        QCOMPARE(img.pixelColor(r1.left() + 45, r1.top() + 10), QColor(170, 170, 170));
        // Active and inactive rows draw different toggle images; so do visible and hidden ones.
        auto square = [&img](QRect r) { return img.copy(r); };
        QVERIFY(square(MassIndexItemDelegate::elementRect(r0, 0))
            != square(MassIndexItemDelegate::elementRect(r1, 0)));
        QVERIFY(square(MassIndexItemDelegate::elementRect(r0, 1))
            != square(MassIndexItemDelegate::elementRect(r1, 1)));
        // The kind icon is drawn (not background) and the name has dark text pixels.
        const QImage icon = square(MassIndexItemDelegate::elementRect(r0, 3));
        // Grey and white have no saturation, so one clearly coloured pixel is enough to show that
        // an icon was painted.
        bool coloured = false;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                coloured |= icon.pixelColor(x, y).saturation() > 100;
        QVERIFY(coloured);
        // The name's rectangle is clipped to the image so that no pixel outside it is read.
        // Looking at the first 80 columns is enough, as the text starts at the left.
        const QImage name = img.copy(MassIndexItemDelegate::nameRect(r0).intersected(img.rect()));
        bool text = false;
        for (int y = 0; y < name.height(); ++y)
            for (int x = 0; x < qMin(name.width(), 80); ++x)
                text |= name.pixelColor(x, y).lightness() < 100;
        QVERIFY(text);
    }

    // An inactive body is listed greyed; switched on again, in the normal colour.
    void inactiveRowIsGreyed()
    {
        Fixture f({ "on", "off" });
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        // Taken from the palette's disabled text colour and not written as a number, so the
        // expected value follows the style in use.
        const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
        f.bodies[1]->setActive(false);
        QCOMPARE(model->data(model->index(1), Qt::ForegroundRole).value<QBrush>().color(), grey);
        // An active row gives no colour at all, which leaves the choice to the view. An invalid
        // value is therefore the normal case, not an error.
        QVERIFY(!model->data(model->index(0), Qt::ForegroundRole).isValid());
        f.bodies[1]->setActive(true);
        QVERIFY(!model->data(model->index(1), Qt::ForegroundRole).isValid());
    }

    // A cloud whose file cannot be read is listed greyed, with the path it stands for.
    void missingCloudRow()
    {
        Fixture f({ "sphere" });
        QTemporaryDir dir;
        // Only a path inside the fresh directory: nothing is written there, so reading it must
        // fail.
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        CloudItem* cloud = new CloudItem(f.mw.project());
        cloud->setName(QStringLiteral("Cloud"));
        // The source is set before the cloud joins the project, so the row is in its greyed state
        // from the start.
        cloud->setSource(gone);
        f.mw.project()->addMassItem(cloud);
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(model->data(model->index(1), Qt::ToolTipRole).toString(),
            QStringLiteral("File not found: ") + gone);
        QCOMPARE(model->data(model->index(1), Qt::ForegroundRole).value<QBrush>().color(), grey);
        // The sphere in the first row is the control: an unreadable cloud must not affect its
        // neighbours.
        QVERIFY(!model->data(model->index(0), Qt::ToolTipRole).isValid());
        QVERIFY(!model->data(model->index(0), Qt::ForegroundRole).isValid());
        QCOMPARE(model->data(model->index(1), Qt::DisplayRole).toString(), QStringLiteral("Cloud"));

        // The name is drawn in the grey: its darkest pixel is as light as the grey (antialiasing
        // only blends it with the lighter background), while other names are drawn dark.
        testsupport::massIndexView(f.mw)->doItemsLayout();
        const QImage img = f.viewport()->grab().toImage();
        // Returns the lowest lightness, from 0 for black to 255 for white, in the first 40 columns
        // of the row's name. The rectangle is clipped to the image first.
        auto darkest = [&img](QRect r) {
            int lightness = 255;
            const QRect name = MassIndexItemDelegate::nameRect(r).intersected(img.rect());
            for (int y = name.top(); y <= name.bottom(); ++y)
                for (int x = name.left(); x < name.left() + 40; ++x)
                    lightness = qMin(lightness, img.pixelColor(x, y).lightness());
            return lightness;
        };
        QVERIFY(darkest(f.row(0)) < 100);
        // The tolerance of 8 leaves room for small rounding when text is drawn, yet is narrow
        // enough to reject a name in the dark normal colour.
        QVERIFY(qAbs(darkest(f.row(1)) - grey.lightness()) <= 8);

        // Found again: an ordinary row.
        const QString here = dir.filePath(QStringLiteral("here.txt"));
        QFile file(here);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\t2\t3\n");
        // Closed before the cloud is pointed at it, so the line is written out to disk when the
        // file is read.
        file.close();
        // Setting the source is enough to clear both the tip and the grey; no separate reload is
        // needed.
        cloud->setSource(here);
        QVERIFY(!model->data(model->index(1), Qt::ToolTipRole).isValid());
        QVERIFY(!model->data(model->index(1), Qt::ForegroundRole).isValid());
    }

    // A body with magnetisation says so in its tool tip, the susceptibility in the display unit;
    // one without has no tip.
    void magnetizationTip_data()
    {
        QTest::addColumn<double>("susceptibility");
        QTest::addColumn<double>("remanence");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("tip");
        QTest::newRow("induced and remanent")
            << 0.01 << 2.0 << 0 << "Susceptibility 0.01 SI, remanence 2 A/m at I 30°, D 90°";
        QTest::newRow("induced only") << 0.01 << 0.0 << 0 << "Susceptibility 0.01 SI";
        // 4 pi * 0.001 SI is 0.001 cgs.
        QTest::newRow("in cgs") << 4 * M_PI * 0.001 << 0.0 << 1 << "Susceptibility 0.001 cgs";
        // Either part is enough for a tip. With remanence alone, the susceptibility is still
        // named, as 0.
        QTest::newRow("remanent only")
            << 0.0 << 2.0 << 0 << "Susceptibility 0 SI, remanence 2 A/m at I 30°, D 90°";
        // An empty text here stands for no tip at all; the test also checks that the returned
        // value is invalid.
        QTest::newRow("none") << 0.0 << 0.0 << 0 << "";
    }
    void magnetizationTip()
    {
        QFETCH(double, susceptibility);
        QFETCH(double, remanence);
        QFETCH(int, unit);
        QFETCH(QString, tip);
        Units::setSusceptibilityDisplayUnit(Units::SusceptibilityUnit(unit));
        Fixture f({ "host", "Ore body" });
        // The last two numbers appear in the tip as I 30° and D 90°, and only when there is
        // remanence, as the rows for induced magnetisation show.
        f.bodies[1]->setMagnetization({ susceptibility, remanence, 30, 90 });
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        const QVariant got = model->data(model->index(1), Qt::ToolTipRole);
        // The unit is put back before anything is compared: a failing comparison returns at once
        // and would leave the later rows of data in the wrong unit.
        Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_SI);
        QCOMPARE(got.toString(), tip);
        QCOMPARE(got.isValid(), !tip.isEmpty());
        QVERIFY(!model->data(model->index(0), Qt::ToolTipRole).isValid());
    }

    // A prism's tool tip tells its extent along the strike, in display units, once it has ends.
    void finitePrismTip_data()
    {
        // An infinite limit means that the prism has no end on that side. The wording changes with
        // it: "from ... to" for two ends, "up to" or "from ... on" for one.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("tip");
        QTest::newRow("both ends") << -120.0 << 333.0 << "Strike from -120 to 333 m";
        QTest::newRow("end only") << -inf << 333.0 << "Strike up to 333 m";
        QTest::newRow("start only") << -120.0 << inf << "Strike from -120 m on";
        QTest::newRow("no ends") << -inf << inf << "";
    }
    void finitePrismTip()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, tip);
        Fixture f({ "sphere" });
        auto* prism = new PolygonPrismItem(f.mw.project());
        prism->setName(QStringLiteral("Lens"));
        prism->setStrikeLimits(from, to);
        f.mw.project()->addMassItem(prism);
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        // An invalid value turns into an empty string, so the row without ends passes when no tip
        // is given.
        QCOMPARE(model->data(model->index(1), Qt::ToolTipRole).toString(), tip);
    }

    // A prism whose outline crosses itself carries a red mark on its kind icon and says why in
    // its tool tip; mended, its row is an ordinary one again.
    void crossingPrismIsMarked()
    {
        Fixture f({ "sphere" });
        const std::vector<Point> lens { Point(-400, -1200, 0), Point(350, -1150, 0),
            Point(420, -1600, 0), Point(-380, -1650, 0) };
        std::vector<Point> crossed = lens;
        // Moving the third corner from x = 420 to -420 folds the outline. Edge 2-3 now runs from
        // (350, -1150) to (-420, -1600) and cuts edge 4-1, from (-380, -1650) to (-400, -1200),
        // near (-383, -1578). The tip counts corners from 1, so crossed[2] is corner 3.
        crossed[2].x = -420;
        auto* simple = new PolygonPrismItem(f.mw.project());
        simple->setName(QStringLiteral("Lens"));
        simple->setVertices(lens);
        f.mw.project()->addMassItem(simple);
        auto* crossing = new PolygonPrismItem(f.mw.project());
        crossing->setName(QStringLiteral("Lens, digitised"));
        crossing->setVertices(crossed);
        f.mw.project()->addMassItem(crossing);
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        QVERIFY(!model->data(model->index(1), Qt::ToolTipRole).isValid());
        QCOMPARE(model->data(model->index(2), Qt::ToolTipRole).toString(),
            QStringLiteral("The outline crosses itself: edge 2-3 meets edge 4-1; the parts it "
                           "winds round the other way subtract from the effect instead of "
                           "adding to it."));

        // A pixel well inside the mark, above the middle of its base.
        auto markPixel = [&f](int row) {
            testsupport::massIndexView(f.mw)->doItemsLayout();
            const QImage img = f.viewport()->grab().toImage();
            const QRect mark = MassIndexItemDelegate::warningMark(f.row(row)).boundingRect();
            return img.pixelColor(mark.center().x(), mark.bottom() - 1);
        };
        const QColor red(200, 0, 0);
        QCOMPARE(markPixel(2), red);
        QVERIFY(markPixel(1) != red);
        QVERIFY(markPixel(0) != red);

        // Giving the crossing prism the plain outline must clear the tip and the mark; neither may
        // be remembered from the earlier state.
        crossing->setVertices(lens);
        QVERIFY(!model->data(model->index(2), Qt::ToolTipRole).isValid());
        QVERIFY(markPixel(2) != red);
    }

    // A long name shows only its start; the tool tip holds up to the 1000 characters a reader
    // keeps.
    void longNameIsCutForDisplay()
    {
        // Ten million characters make any work that grows with the full name noticeable. The three
        // letters in front let the shortened text be recognised by its start.
        const QString name = QStringLiteral("Ore") + QString(10 * 1000 * 1000, QLatin1Char('x'));
        Fixture f({ "short", name });
        MassIndexModel* model = testsupport::massIndexModel(f.mw);
        // The model hands out the full name; shortening is left to the tool tip and the delegate.
        QCOMPARE(model->data(model->index(1), Qt::DisplayRole).toString(), name);
        // 999 characters and the ellipsis, U+2026, make exactly 1000.
        QCOMPARE(model->data(model->index(1), Qt::ToolTipRole).toString(),
            name.left(999) + QChar(0x2026));
        // The delegate needs the rectangle of the row and the font's metrics to work out how much
        // of the name fits.
        QStyleOptionViewItem option;
        option.rect = f.row(1);
        option.fontMetrics = testsupport::massIndexView(f.mw)->fontMetrics();
        const QString shown = MassIndexItemDelegate::nameText(name, option);
        QVERIFY(shown.startsWith(QStringLiteral("Orexx")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Bounds the text handed on for drawing by a fixed number of characters, far below the
        // length of the name.
        QVERIFY(shown.size() <= 200);
        // A name that fits comes back unchanged, without an ellipsis.
        QCOMPARE(MassIndexItemDelegate::nameText(QStringLiteral("short"), option),
            QStringLiteral("short"));
        // Paints the row with the huge name once for real, since the checks above only call the
        // text function.
        QVERIFY(!f.viewport()->grab().isNull());
    }
};

// Runs the private slots as tests. A slot whose name ends in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once for each row.
QTEST_MAIN(TestMassIndex)
#include "tst_massindex.moc"
