#include "app/densityfitui.h"
#include "app/mainwindow.h"
#include "model/clouditem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/support/fieldinput.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Closes the dialog however the callback that answers it returns, a failed check included,
// so that the modal loop the test waits in ends.
struct ClosedOnReturn
{
    QDialog* dialog;
    explicit ClosedOnReturn(QDialog* d)
        : dialog(d)
    {
    }
    ~ClosedOnReturn() { dialog->reject(); }
};

}

// The dialog on its real widgets, over a synthetic survey made from known values.
class TestDensityFitUI : public QObject
{
    Q_OBJECT

    // kg/m^3 and kg; the offset in m/s^2.
    const double trueSphere = 300, trueCloud = 2e9, trueOffset = 0.7e-5;

    struct Model
    {
        QTemporaryDir dir;
        MainWindow mw;
        SphereItem* sphere = nullptr;
        CloudItem* cloud = nullptr;
        SphereItem* inactive = nullptr;
        ObservationSet* set = nullptr;
        ObservationSet* other = nullptr;
        std::vector<Point> stations;
    };

    // A sphere and a cloud under a 21-point line measured at the true values plus the true
    // offset, with an inactive sphere beside them; then the values are spoilt. The offset is a
    // manual 0.
    std::unique_ptr<Model> makeModel()
    {
        auto m = std::make_unique<Model>();
        m->sphere = new SphereItem(m->mw.project());
        m->sphere->setName(QStringLiteral("Sphere"));
        m->sphere->setCenter(Point(-200, 0, -300));
        m->sphere->setRadius(120);
        m->sphere->setDensity(trueSphere);
        m->cloud = new CloudItem(m->mw.project());
        m->cloud->setName(QStringLiteral("Cloud"));
        m->cloud->setPoints({ Point(0, 0, 0), Point(30, 0, -10), Point(-30, 5, 10) });
        m->cloud->setCenter(Point(250, 0, -150));
        m->cloud->setPointmass(trueCloud);
        m->inactive = new SphereItem(m->mw.project());
        m->inactive->setName(QStringLiteral("Off"));
        m->inactive->setCenter(Point(0, 0, -100));
        m->inactive->setRadius(50);
        m->inactive->setDensity(500);
        m->inactive->setActive(false);
        for (MassItem* b : std::initializer_list<MassItem*> { m->sphere, m->cloud, m->inactive })
            m->mw.project()->addMassItem(b);
        for (int i = 0; i < 21; ++i)
            m->stations.emplace_back(-1000 + 100.0 * i, 0, 0);
        m->set = testsupport::loadSet(m->mw.project(),
            testsupport::writeObservationRows(m->dir, "line",
                testsupport::measuredRows({ m->sphere, m->cloud }, m->stations, trueOffset)));
        m->mw.project()->addObservationSet(m->set);
        // A second line far off the model, measured at 5 mGal everywhere.
        m->other = testsupport::loadSet(m->mw.project(),
            testsupport::writeObservationRows(
                m->dir, "far", { { 0, 5000, 0, 5 }, { 0, 6000, 0, 5 } }));
        m->mw.project()->addObservationSet(m->other);
        m->mw.project()->setManualOffset(0);
        m->mw.project()->setOffsetType(MainWindow::MANUAL);
        m->sphere->setDensity(100);
        m->cloud->setPointmass(5e8);
        return m;
    }

    static QTableWidget* bodies(DensityFitUI& d)
    {
        return d.findChild<QTableWidget*>(QStringLiteral("bodies"));
    }

    static QString cell(DensityFitUI& d, int row, int column)
    {
        QTableWidgetItem* item = bodies(d)->item(row, column);
        return item ? item->text() : QString();
    }

    static QString result(DensityFitUI& d)
    {
        return d.findChild<QLabel*>(QStringLiteral("resultlabel"))->text();
    }

    static void click(DensityFitUI& d, const char* button)
    {
        QPushButton* b = d.findChild<QPushButton*>(QLatin1String(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void setSetChecked(DensityFitUI& d, int row, bool checked)
    {
        d.findChild<QListWidget*>(QStringLiteral("sets"))
            ->item(row)
            ->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }

private slots:
    void init()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        Units::setDensityDisplayUnit(Units::GPCM3);
        Units::setMassDisplayUnit(Units::KG);
    }

    // What the dialog shows at first: every body with its current value in display units, the
    // active ones checked; the sets checked as the best fit uses them.
    void initialState()
    {
        auto m = makeModel();
        m->mw.project()->setUsedInBestFit(m->other, false);
        DensityFitUI d(&m->mw, m->mw.project());
        QCOMPARE(bodies(d)->rowCount(), 3);
        QCOMPARE(cell(d, 0, DensityFitUI::NameColumn), QStringLiteral("Sphere"));
        QCOMPARE(cell(d, 0, DensityFitUI::UnitColumn), QStringLiteral("g/cm^3"));
        // 100 kg/m^3 = 0.1 g/cm^3.
        QCOMPARE(cell(d, 0, DensityFitUI::CurrentColumn), QStringLiteral("0.1"));
        QCOMPARE(cell(d, 1, DensityFitUI::UnitColumn), QStringLiteral("kg"));
        QCOMPARE(cell(d, 1, DensityFitUI::CurrentColumn), QStringLiteral("5e+08"));
        QCOMPARE(bodies(d)->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(bodies(d)->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(bodies(d)->item(2, 0)->checkState(), Qt::Unchecked);
        QVERIFY(!(bodies(d)->item(2, 0)->flags() & Qt::ItemIsEnabled));
        auto* sets = d.findChild<QListWidget*>(QStringLiteral("sets"));
        QCOMPARE(sets->count(), 2);
        QCOMPARE(sets->item(0)->checkState(), Qt::Checked);
        QCOMPARE(sets->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(d.findChild<QCheckBox*>(QStringLiteral("fitoffset"))->isChecked());
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
    }

    // Compute shows the true values again, in display units, and the RMS before, worked out
    // here from the point-by-point formula; Apply gives them to the bodies, and the fitted
    // offset becomes the manual offset.
    void computeAndApply()
    {
        auto m = makeModel();
        DensityFitUI d(&m->mw, m->mw.project());
        setSetChecked(d, 1, false);
        click(d, "computebutton");
        const QString shown = result(d);
        // 300 kg/m^3 = 0.3 g/cm^3.
        TOLVANE_COMPARE(cell(d, 0, DensityFitUI::FittedColumn).toDouble(), 0.3, 1e-5);
        TOLVANE_COMPARE(cell(d, 1, DensityFitUI::FittedColumn).toDouble(), trueCloud, 1e-5);
        QVERIFY(cell(d, 0, DensityFitUI::ErrorColumn).startsWith(QStringLiteral("± ")));
        // Every column shows its numbers whole, without scrolling sideways.
        d.show();
        QCoreApplication::processEvents();
        QAbstractItemView* table = d.findChild<QTableWidget*>(QStringLiteral("bodies"));
        auto* columns = static_cast<QTableWidget*>(table);
        for (int c :
            { DensityFitUI::NameColumn, DensityFitUI::UnitColumn, DensityFitUI::CurrentColumn,
                DensityFitUI::FittedColumn, DensityFitUI::ErrorColumn })
            QVERIFY2(columns->columnWidth(c) >= table->sizeHintForColumn(c),
                qPrintable(QString::number(c)));
        // The bound fields take what their header needs.
        for (int c : { DensityFitUI::LowerColumn, DensityFitUI::UpperColumn })
            QVERIFY(columns->columnWidth(c) >= columns->horizontalHeader()->sectionSizeHint(c));
        QCOMPARE(columns->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(cell(d, 2, DensityFitUI::FittedColumn), QString());

        // Before: the measured values against the spoilt bodies and no offset. Each effect is
        // linear in its value, so the residual is what the spoilt values leave out.
        double squares = 0;
        for (const Point& p : m->stations) {
            const double r = (trueSphere - 100) / 100 * m->sphere->getGravityEffect(p)
                + (trueCloud - 5e8) / 5e8 * m->cloud->getGravityEffect(p) + trueOffset;
            squares += r * r;
        }
        const double before = std::sqrt(squares / m->stations.size()) * 1e5;
        QVERIFY2(
            shown.startsWith(QStringLiteral("RMS over 21 measured points: before %1 mGal, after ")
                                 .arg(QString::number(before, 'g', 4))),
            qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Offset 0.7 mGal ± ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("(fitted)")), qPrintable(shown));

        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
        click(d, "applybutton");
        TOLVANE_COMPARE(m->sphere->getDensity(), trueSphere, 1e-6);
        TOLVANE_COMPARE(m->cloud->getPointmass(), trueCloud, 1e-6);
        QCOMPARE(m->inactive->getDensity(), 500.0);
        QCOMPARE(m->mw.project()->getOffsetType(), MainWindow::MANUAL);
        TOLVANE_COMPARE(m->mw.project()->getManualOffset(), trueOffset, 1e-6);
        TOLVANE_COMPARE(m->set->getOffsetGravityEffect(3),
            m->sphere->getGravityEffect(m->stations[3]) + m->cloud->getGravityEffect(m->stations[3])
                + trueOffset,
            1e-6);
        QVERIFY(!m->mw.project()->isSaved());
        QCOMPARE(cell(d, 0, DensityFitUI::CurrentColumn), QStringLiteral("0.3"));
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
    }

    // A set with uncertainties weighs its stations: the dialog says how, beside a set without
    // them too, and gives the unweighted RMS, the weighted one and the chi-square per station.
    // One sigma for all: chi-square = (RMS / sigma)^2.
    void weighted()
    {
        auto m = makeModel();
        QByteArray csv = "Station,Easting,Northing,Elevation,Gravity_mGal,Error\n";
        m->sphere->setDensity(trueSphere);
        m->cloud->setPointmass(trueCloud);
        const std::vector<testsupport::ObservationRow> rows
            = testsupport::measuredRows({ m->sphere, m->cloud }, m->stations, trueOffset);
        m->sphere->setDensity(100);
        m->cloud->setPointmass(5e8);
        for (size_t i = 0; i < rows.size(); ++i)
            csv += QStringLiteral("S%1,%2,%3,%4,%5,0.01\n")
                       .arg(i)
                       .arg(rows[i].x, 0, 'g', 17)
                       .arg(rows[i].y, 0, 'g', 17)
                       .arg(rows[i].z, 0, 'g', 17)
                       .arg(rows[i].g, 0, 'g', 17)
                       .toUtf8();
        QFile f(m->dir.filePath(QStringLiteral("weighted.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        auto* set
            = new ObservationSet(f.fileName(), guessImportRecipe(f.fileName()), m->mw.project());
        QVERIFY(set->hasUncertainties());
        m->mw.project()->addObservationSet(set);
        DensityFitUI d(&m->mw, m->mw.project());
        d.show();
        auto* note = d.findChild<QLabel*>(QStringLiteral("weightnote"));
        // The native line and the far one are checked beside it.
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("without uncertainties weigh as much")),
            qPrintable(note->text()));
        setSetChecked(d, 2, false);
        QVERIFY(!note->isVisible());
        setSetChecked(d, 0, false);
        setSetChecked(d, 1, false);
        setSetChecked(d, 2, true);
        QCOMPARE(
            note->text(), QStringLiteral("Stations weigh by 1/sigma^2 of their uncertainties."));
        click(d, "computebutton");
        double squares = 0;
        for (const Point& p : m->stations) {
            const double r = (trueSphere - 100) / 100 * m->sphere->getGravityEffect(p)
                + (trueCloud - 5e8) / 5e8 * m->cloud->getGravityEffect(p) + trueOffset;
            squares += r * r;
        }
        const double before = std::sqrt(squares / m->stations.size()) * 1e5;
        const QString shown = result(d);
        QVERIFY2(shown.startsWith(QStringLiteral("RMS (unweighted) over 21 measured points: "
                                                 "before %1 mGal, after ")
                                      .arg(QString::number(before, 'g', 4))),
            qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Weighted RMS: before %1 mGal, after ")
                                    .arg(QString::number(before, 'g', 4))),
            qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Chi-square per station over 21 points with an "
                                               "uncertainty: before %1, after ")
                                    .arg(QString::number(std::pow(before / 0.01, 2), 'g', 3))),
            qPrintable(shown));
        TOLVANE_COMPARE(cell(d, 0, DensityFitUI::FittedColumn).toDouble(), 0.3, 1e-5);
    }

    // An upper bound below the true value holds the value at the bound; an unreadable bound is
    // refused before anything is fitted.
    void bounds()
    {
        auto m = makeModel();
        DensityFitUI d(&m->mw, m->mw.project());
        setSetChecked(d, 1, false);
        auto* upper = d.findChild<QLineEdit*>(QStringLiteral("upper0"));
        QVERIFY(upper);
        testsupport::typeInto(upper, QStringLiteral("0.25"));
        click(d, "computebutton");
        QCOMPARE(cell(d, 0, DensityFitUI::FittedColumn), QStringLiteral("0.25"));
        // Held at its bound, the value has no standard error to show.
        QCOMPARE(cell(d, 0, DensityFitUI::ErrorColumn), QStringLiteral("at bound"));
        click(d, "applybutton");
        TOLVANE_COMPARE(m->sphere->getDensity(), 250, 1e-12);

        testsupport::typeInto(upper, QStringLiteral("0.2x"));
        QVERIFY(testsupport::isMarked(upper));
        click(d, "computebutton");
        QCOMPARE(result(d), QStringLiteral("The upper bound of \"Sphere\" is not a number."));
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
        testsupport::typeInto(upper, QString());
        QVERIFY(!testsupport::isMarked(upper));
    }

    // Without a measured point among the chosen sets there is nothing to fit: the refusal is
    // shown and nothing can be applied. A change of the choices after Compute withdraws Apply.
    void refusalAndStaleResult()
    {
        auto m = makeModel();
        DensityFitUI d(&m->mw, m->mw.project());
        setSetChecked(d, 0, false);
        setSetChecked(d, 1, false);
        click(d, "computebutton");
        QCOMPARE(result(d),
            QStringLiteral("The fit needs at least as many measured points as values to fit: 0 "
                           "points for 3 values."));
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());

        setSetChecked(d, 0, true);
        click(d, "computebutton");
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
        d.findChild<QCheckBox*>(QStringLiteral("fitoffset"))->click();
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("applybutton"))->isEnabled());
        QCOMPARE(cell(d, 0, DensityFitUI::FittedColumn), QString());
        QCOMPARE(m->sphere->getDensity(), 100.0);
    }

    // The Model menu's entry, which runs the dialog modally as the user meets it.
    static QAction* fitEntry(MainWindow& mw)
    {
        for (QAction* menu : mw.menuBar()->actions()) {
            if (menu->text() != QStringLiteral("&Model"))
                continue;
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == QStringLiteral("&Fit Densities..."))
                    return a;
            }
        }
        return nullptr;
    }

    // Whether the label is drawn in a colour that stands out: some of its pixels far redder than
    // they are green or blue.
    static bool drawnInWarningColour(QLabel* label)
    {
        const QImage image = label->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 120 && c.green() < 60 && c.blue() < 60)
                    return true;
            }
        return false;
    }

    // A twin of the sphere a centimetre beside it: the survey cannot tell the two apart, so the
    // fit is free along their difference. The dialog warns with the values it found and applies
    // nothing, whatever the user clicks.
    void unconstrainedFitIsNotApplied()
    {
        auto m = makeModel();
        auto* twin = new SphereItem(m->mw.project());
        twin->setName(QStringLiteral("Twin"));
        twin->setCenter(Point(-200.01, 0, -300));
        twin->setRadius(120);
        m->mw.project()->addMassItem(twin);
        const int steps = m->mw.project()->undoStack()->count();
        QAction* entry = fitEntry(m->mw);
        QVERIFY(entry);
        bool answered = false;
        testsupport::answerModal([&](QWidget* w) {
            auto* d = qobject_cast<DensityFitUI*>(w);
            QVERIFY(d);
            const ClosedOnReturn closed(d);
            setSetChecked(*d, 1, false);
            click(*d, "computebutton");
            const QString shown = result(*d);
            QVERIFY2(shown.contains(QStringLiteral("cannot tell \"Sphere\" and \"Twin\" apart")),
                qPrintable(shown));
            // The values found stand in the table and in the warning, in display units.
            for (int row : { 0, 3 }) {
                const QString value = cell(*d, row, DensityFitUI::FittedColumn);
                QVERIFY(!value.isEmpty());
                QVERIFY2(
                    shown.contains(
                        QStringLiteral("%1 %2 g/cm^3")
                            .arg(QLatin1Char('"') + cell(*d, row, 0) + QLatin1Char('"'), value)),
                    qPrintable(value));
                QCOMPARE(
                    cell(*d, row, DensityFitUI::ErrorColumn), QStringLiteral("not applicable"));
            }
            d->show();
            QVERIFY(drawnInWarningColour(d->findChild<QLabel*>(QStringLiteral("resultlabel"))));
            auto* apply = d->findChild<QPushButton*>(QStringLiteral("applybutton"));
            QVERIFY(!apply->isEnabled());
            QTest::mouseClick(apply, Qt::LeftButton);
            answered = true;
        });
        entry->trigger();
        QVERIFY(answered);
        QCOMPARE(m->mw.project()->undoStack()->count(), steps);
        QCOMPARE(m->sphere->getDensity(), 100.0);
        QCOMPARE(twin->getDensity(), 0.0);
        QCOMPARE(m->mw.project()->getManualOffset(), 0.0);
    }

    // A survey measured over a sphere of 20 g/cm^3: the fit finds it, and says that no rock is
    // that dense. Apply asks first; Cancel leaves the model as it was, Apply is one step.
    void implausibleDensityAsksBeforeApplying()
    {
        auto m = makeModel();
        m->sphere->setDensity(20000);
        ObservationSet* dense = testsupport::loadSet(m->mw.project(),
            testsupport::writeObservationRows(m->dir, "dense",
                testsupport::measuredRows({ m->sphere, m->cloud }, m->stations, 0)));
        m->mw.project()->addObservationSet(dense);
        m->sphere->setDensity(100);
        const int steps = m->mw.project()->undoStack()->count();
        QAction* entry = fitEntry(m->mw);
        QVERIFY(entry);
        QString question;
        testsupport::answerModal([&](QWidget* w) {
            auto* d = qobject_cast<DensityFitUI*>(w);
            QVERIFY(d);
            const ClosedOnReturn closed(d);
            setSetChecked(*d, 0, false);
            setSetChecked(*d, 1, false);
            bodies(*d)->item(1, DensityFitUI::NameColumn)->setCheckState(Qt::Unchecked);
            d->findChild<QCheckBox*>(QStringLiteral("fitoffset"))->setChecked(false);
            click(*d, "computebutton");
            TOLVANE_COMPARE(cell(*d, 0, DensityFitUI::FittedColumn).toDouble(), 20, 1e-6);
            const QString shown = result(*d);
            QVERIFY2(shown.contains(QStringLiteral("\"Sphere\" 20 g/cm^3: outside -5 to 5 g/cm^3")),
                qPrintable(shown));
            for (const char* answer : { "Cancel", "Apply" }) {
                testsupport::answerModal([&question, answer](QWidget* box) {
                    QVERIFY(qobject_cast<QMessageBox*>(box));
                    question = static_cast<QMessageBox*>(box)->text();
                    testsupport::clickButtonText(box, QString::fromLatin1(answer));
                });
                click(*d, "applybutton");
                QVERIFY2(question.contains(QStringLiteral("\"Sphere\" 20 g/cm^3")),
                    qPrintable(question));
                if (QByteArray(answer) == "Cancel") {
                    QCOMPARE(m->mw.project()->undoStack()->count(), steps);
                    QCOMPARE(m->sphere->getDensity(), 100.0);
                }
            }
        });
        entry->trigger();
        TOLVANE_COMPARE(m->sphere->getDensity(), 20000, 1e-6);
        QCOMPARE(m->mw.project()->undoStack()->count(), steps + 1);
    }

    // What Apply does with the offset in each mode.
    void offsetToApply_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fitoffset");
        QTest::addColumn<bool>("bestfitsets");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> none;
        const std::optional<double> fitted = 3.0;
        QTest::newRow("held, best fit") << int(MainWindow::BESTFIT) << false << true << none;
        QTest::newRow("held, manual") << int(MainWindow::MANUAL) << false << true << none;
        QTest::newRow("held, anchor") << int(MainWindow::ANCHOR) << false << false << none;
        QTest::newRow("best fit over its own sets")
            << int(MainWindow::BESTFIT) << true << true << none;
        QTest::newRow("best fit over other sets")
            << int(MainWindow::BESTFIT) << true << false << fitted;
        QTest::newRow("manual") << int(MainWindow::MANUAL) << true << true << fitted;
        QTest::newRow("anchor") << int(MainWindow::ANCHOR) << true << true << fitted;
    }

    void offsetToApply()
    {
        QFETCH(int, mode);
        QFETCH(bool, fitoffset);
        QFETCH(bool, bestfitsets);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(
            DensityFitUI::offsetToApply(MainWindow::Offsettype(mode), fitoffset, bestfitsets, 3.0),
            expected);
    }

    // In best-fit mode over the sets of the best fit, the fitted offset is the best-fit offset
    // of the new model: Apply keeps the mode and the offset comes out as fitted.
    void bestFitModeKeepsFollowing()
    {
        auto m = makeModel();
        m->mw.project()->setUsedInBestFit(m->other, false);
        m->mw.project()->setOffsetType(MainWindow::BESTFIT);
        DensityFitUI d(&m->mw, m->mw.project());
        click(d, "computebutton");
        click(d, "applybutton");
        QCOMPARE(m->mw.project()->getOffsetType(), MainWindow::BESTFIT);
        TOLVANE_COMPARE(m->mw.project()->gravityOffset(), trueOffset, 1e-6);
    }

    // The menu entry opens the dialog.
    void menuEntry()
    {
        MainWindow mw;
        QAction* entry = nullptr;
        for (QAction* menu : mw.menuBar()->actions()) {
            if (menu->text() != QStringLiteral("&Model"))
                continue;
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == QStringLiteral("&Fit Densities..."))
                    entry = a;
            }
        }
        QVERIFY(entry);
        bool opened = false;
        testsupport::answerModal([&opened](QWidget* w) {
            auto* d = qobject_cast<DensityFitUI*>(w);
            opened = d != nullptr;
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Fit Densities"));
            testsupport::clickButton(d, "closebutton");
        });
        entry->trigger();
        QVERIFY(opened);
    }
};

QTEST_MAIN(TestDensityFitUI)
#include "tst_densityfitui.moc"
