#include "app/importdialog.h"
#include "observation/observationset.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The import dialog on a real file: the guessed recipe in its controls, the preview with the
// chosen columns marked and an unreadable cell in red, and the recipe read back from the
// controls after a correction.
class TestImportDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QByteArray& text)
    {
        QFile f(dir.filePath(QStringLiteral("survey.csv")));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(text);
        return f.fileName();
    }

    // The colour drawn in the middle of a preview cell.
    static QColor cellColour(QTableWidget* t, int row, int column)
    {
        t->scrollTo(t->model()->index(row, column));
        const QImage image = t->viewport()->grab().toImage();
        const QRect r = t->visualRect(t->model()->index(row, column));
        if (!image.rect().contains(r.topLeft()))
            return QColor();
        // Beside the text, away from the grid lines at the right and the bottom.
        return image.pixelColor(r.left() + 1, r.top() + 2);
    }

private slots:
    void previewMarksColumnsAndBadCells()
    {
        const QString path = write("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\n"
                                   "A1,500100.5,7123456.5,12.5,-3.25\n"
                                   "A2,500150,oops,13,-3.5\n"
                                   "A3,500200,7123456.5,13,\n");
        const ImportRecipe guessed = guessImportRecipe(path);
        ImportDialog d(path, guessed);
        d.resize(900, 500);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Import Observation Set"));
        QCOMPARE(d.recipe(), guessed);
        auto* t = d.findChild<QTableWidget*>(QStringLiteral("preview"));
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->columnCount(), 5);
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Easting (m) [x]"));
        QCOMPARE(t->horizontalHeaderItem(4)->text(), QStringLiteral("Bouguer (mGal) [gravity]"));
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Station [station]"));
        // Chosen cells are tinted, the station ids too (names, not numbers); the unreadable
        // northing is red; an empty gravity is no value.
        QCOMPARE(cellColour(t, 0, 1), ImportDialog::chosenColor());
        QCOMPARE(cellColour(t, 1, 2), ImportDialog::badColor());
        QCOMPARE(cellColour(t, 2, 4), ImportDialog::chosenColor());
        QCOMPARE(cellColour(t, 0, 0), ImportDialog::chosenColor());
        QCOMPARE(d.recipe().stationColumn, 0);
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("summary"))
                    ->text()
                    .contains(QStringLiteral("1 cell in")));

        // Choosing the station column as x marks it red: names are no coordinates.
        auto* x = d.findChild<QComboBox*>(QStringLiteral("xcolumn"));
        x->setCurrentIndex(x->findData(0));
        QCOMPARE(d.recipe().xColumn, 0);
        QCOMPARE(cellColour(t, 0, 0), ImportDialog::badColor());
        // The wrong delimiter makes one column of it all.
        auto* delimiter = d.findChild<QComboBox*>(QStringLiteral("delimiter"));
        delimiter->setCurrentIndex(int(ImportRecipe::Semicolon));
        QCOMPARE(t->columnCount(), 1);
        QCOMPARE(d.recipe().delimiter, ImportRecipe::Semicolon);
        delimiter->setCurrentIndex(int(ImportRecipe::Comma));
        QCOMPARE(t->columnCount(), 5);

        auto* gravity = d.findChild<QComboBox*>(QStringLiteral("gravityunit"));
        gravity->setCurrentIndex(int(Units::UGAL));
        QCOMPARE(d.recipe().gravityUnit, Units::UGAL);
        bool accepted = false;
        connect(&d, &QDialog::accepted, this, [&]() { accepted = true; });
        QTest::mouseClick(
            d.findChild<QPushButton*>(QStringLiteral("importbutton")), Qt::LeftButton);
        QVERIFY(accepted);
    }

    // A column the names do not give is said in red, with where it was taken from; choosing it
    // takes the note away. Degrees are said to be read as they are.
    void guessNote_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("note");
        QTest::newRow("all named") << QByteArray("Stn,Easting,Northing,Elev_m,BA\n"
                                                 "G-17,499990.5,6999870,412.3,-22.41\n")
                                   << QString();
        QTest::newRow("the elevation by its place")
            << QByteArray("Station,Easting,Northing,RL,Bouguer\n"
                          "G-17,499990.5,6999870,412.3,-22.41\n")
            << "No column name says which column holds z (column 4, by its place). Check the "
               "columns before importing.";
        QTest::newRow("no elevation")
            << QByteArray("Station,Easting,Northing,Bouguer\nG-17,499990.5,6999870,-22.41\n")
            << "No column name says which column holds z (none: the stations are read at z = "
               "0). Check the columns before importing.";
        QTest::newRow("no names") << QByteArray("499990.5\t6999870\t412.3\t-22.41\n")
                                  << "No column name says which column holds x (column 1, by its "
                                     "place), y (column 2, by its place), z (column 3, by its "
                                     "place), gravity (column 4, by its place). Check the "
                                     "columns before importing.";
        QTest::newRow("degrees")
            << QByteArray("Station,Lon,Lat,Elevation,Grav\nB1,24.9384,60.1699,18,12.3\n")
            << "The positions are longitude and latitude in degrees: they are read as plain "
               "numbers, without a map projection.";
    }
    void guessNote()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, note);
        const QString path = write(text);
        ImportDialog d(path, guessImportRecipe(path));
        d.resize(900, 500);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* label = d.findChild<QLabel*>(QStringLiteral("guessnote"));
        QCOMPARE(label->text(), note);
        QCOMPARE(label->isVisible(), !note.isEmpty());
        if (note.isEmpty())
            return;
        // Written in red: the text's darkest pixels are red ones.
        const QImage image = label->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        }
        QVERIFY(red > 20);
        if (!note.contains(QLatin1String("z (")))
            return;
        // The user chooses the elevation: the guess is no longer the one to check.
        auto* z = d.findChild<QComboBox*>(QStringLiteral("zcolumn"));
        z->setFocus();
        QTest::keyClick(z, Qt::Key_Down);
        QVERIFY(!label->text().contains(QLatin1String("z (")));
    }

    // The units the names carry: feet heights beside UTM metres, in their own chooser, and the
    // recipe read back from the controls.
    void unitPerCoordinate()
    {
        const QString path = write("Point,Easting,Northing,Elev_ft,Grav_uGal\n"
                                   "101,500100,7000000,1250,-3250\n");
        const ImportRecipe guessed = guessImportRecipe(path);
        ImportDialog d(path, guessed);
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("distanceunit"))->currentText(),
            QStringLiteral("m"));
        auto* elevation = d.findChild<QComboBox*>(QStringLiteral("elevationunit"));
        QCOMPARE(elevation->currentText(), QStringLiteral("ft"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("gravityunit"))->currentText(),
            QStringLiteral("uGal"));
        auto* station = d.findChild<QComboBox*>(QStringLiteral("stationcolumn"));
        QCOMPARE(station->currentText(), QStringLiteral("1: Point"));
        QCOMPARE(d.recipe(), guessed);
        QCOMPARE(d.recipe().zUnit(), Units::FOOT);
        QCOMPARE(d.recipe().distanceUnit, Units::METRE);
        elevation->setCurrentIndex(0);
        QVERIFY(!d.recipe().elevationUnit);
        // Chosen for the positions, a unit is the elevations' too while they have the same.
        auto* distance = d.findChild<QComboBox*>(QStringLiteral("distanceunit"));
        distance->setFocus();
        QTest::keyClick(distance, Qt::Key_Down);
        QCOMPARE(d.recipe().distanceUnit, Units::FOOT);
        QCOMPARE(d.recipe().zUnit(), Units::FOOT);
        QTest::keyClick(distance, Qt::Key_Up);
        QCOMPARE(d.recipe().zUnit(), Units::METRE);
        station->setCurrentIndex(station->findData(-1));
        QCOMPARE(d.recipe().stationColumn, -1);
    }

    // A file of 100 000 columns opens with the first columns in the preview and its choosers,
    // and says so; the guessed columns stay chosen.
    void manyColumns()
    {
        QByteArray header = "Station,Easting,Northing,Elevation";
        QByteArray filler;
        for (int c = 4; c < 100000; ++c) {
            header += ",c" + QByteArray::number(c);
            filler += ",0";
        }
        const QString path = write(header + ",Bouguer\nA1,500100.5,7123456.5,12.5" + filler
            + ",-3.25\nA2,500150,7123456.5,13" + filler + ",-3.5\n");
        const ImportRecipe guessed = guessImportRecipe(path);
        QCOMPARE(guessed.valueColumn, 100000);
        ImportDialog d(path, guessed);
        QCOMPARE(d.recipe(), guessed);
        const auto* t = d.findChild<QTableWidget*>(QStringLiteral("preview"));
        QCOMPARE(t->columnCount(), int(ImportDialog::maxcolumns));
        QCOMPARE(t->rowCount(), 2);
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("summary"))
                    ->text()
                    .endsWith(QStringLiteral("The preview shows the first 200 columns; the file "
                                             "has more.")));
        auto* value = d.findChild<QComboBox*>(QStringLiteral("valuecolumn"));
        QCOMPARE(value->count(), int(ImportDialog::maxcolumns) + 1);
        QCOMPARE(value->currentText(), QStringLiteral("100001: Bouguer"));
    }

    // Made from the file's content held, as the import of a chosen file makes it, the dialog
    // shows what it shows made from the file: the same controls, preview and summary.
    void contentShowsTheSamePreview_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("CSV with CR LF, a station id and a bad cell")
            << QByteArray("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\r\n"
                          "GR-0101,500100.5,7123456.5,312.5,-3.25\r\n"
                          "GR-0102,500150,oops,313,-3.5\r\n"
                          "GR-0103,500200,7123463,313.75,\r\n");
        QByteArray many("# export\nLINE X Y ELEV FAA\n");
        for (int i = 0; i < 300; ++i)
            many += QByteArray::number(100 + i % 3 * 10) + ' ' + QByteArray::number(500000 + i)
                + " 7000000.5 " + QByteArray::number(200 + i % 9) + " -12." + QByteArray::number(i)
                + '\n';
        QTest::newRow("more lines than the dialog looks at") << many;
    }
    void contentShowsTheSamePreview()
    {
        QFETCH(QByteArray, text);
        const QString path = write(text);
        const ImportRecipe guessed = guessImportRecipe(path);
        ReadResult opened;
        const std::unique_ptr<QIODevice> content = ObservationSet::openContent(path, &opened);
        QVERIFY(content);
        ImportDialog byfile(path, guessed);
        ImportDialog held(path, *content, guessed);
        QCOMPARE(held.recipe(), byfile.recipe());
        auto shown = [](const ImportDialog& d) {
            QStringList texts;
            for (const QComboBox* box : d.findChildren<QComboBox*>()) {
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                texts << box->objectName() + QLatin1Char('=') + items.join(QLatin1Char('|'));
            }
            const auto* t = d.findChild<QTableWidget*>(QStringLiteral("preview"));
            for (int c = 0; c < t->columnCount(); ++c)
                texts << t->horizontalHeaderItem(c)->text();
            for (int r = 0; r < t->rowCount(); ++r) {
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QTableWidgetItem* item = t->item(r, c);
                    texts << (item ? item->text() + item->background().color().name() : "-");
                }
            }
            texts << d.findChild<QLabel*>(QStringLiteral("summary"))->text();
            return texts;
        };
        const QStringList expected = shown(byfile);
        QVERIFY(expected.size() > 20);
        QCOMPARE(shown(held), expected);
    }

    // The Error column is guessed as the uncertainty and marked; a sigma that cannot weigh its
    // station is red. Without such a column, one value for the whole set is typed, and one that
    // is not a positive number keeps the file from being imported.
    void uncertainty()
    {
        const QString path = write("Station,Easting,Northing,Elevation,Gravity_mGal,Error\n"
                                   "G-1,512340,7034120,412,-22.4,0.02\n"
                                   "G-2,512390,7034121,413,-22.5,0\n"
                                   "G-3,512440,7034121,415,,\n");
        ImportDialog d(path, guessImportRecipe(path));
        d.resize(900, 500);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* t = d.findChild<QTableWidget*>(QStringLiteral("preview"));
        auto* column = d.findChild<QComboBox*>(QStringLiteral("uncertaintycolumn"));
        auto* value = d.findChild<QLineEdit*>(QStringLiteral("uncertaintyvalue"));
        auto* import = d.findChild<QPushButton*>(QStringLiteral("importbutton"));
        QCOMPARE(column->currentData().toInt(), 5);
        QCOMPARE(d.recipe().uncertaintyColumn, 5);
        QCOMPARE(t->horizontalHeaderItem(5)->text(), QStringLiteral("Error [uncertainty]"));
        QCOMPARE(cellColour(t, 0, 5), ImportDialog::chosenColor());
        QCOMPARE(cellColour(t, 1, 5), ImportDialog::badColor());
        // No measurement, no uncertainty needed.
        QCOMPARE(cellColour(t, 2, 5), ImportDialog::chosenColor());
        QVERIFY(!value->isEnabled());

        column->setCurrentIndex(column->findData(-1));
        QCOMPARE(d.recipe().uncertaintyColumn, -1);
        QVERIFY(value->isEnabled());
        QCOMPARE(d.recipe().uncertainty, 0.0);
        for (const char* bad : { "0", "-0.02", "nan", "inf", "x" }) {
            value->clear();
            QTest::keyClicks(value, QLatin1String(bad));
            QVERIFY2(!import->isEnabled(), bad);
            QCOMPARE(d.recipe().uncertainty, 0.0);
        }
        value->clear();
        QTest::keyClicks(value, QStringLiteral("0.02"));
        QVERIFY(import->isEnabled());
        TOLVANE_COMPARE(d.recipe().uncertainty, 2e-7, 1e-12);
        // In the gravity unit chosen: 0.02 uGal.
        d.findChild<QComboBox*>(QStringLiteral("gravityunit"))->setCurrentIndex(Units::UGAL);
        TOLVANE_COMPARE(d.recipe().uncertainty, 2e-10, 1e-12);
        // A recipe with a value shows it again.
        ImportRecipe kept = d.recipe();
        ImportDialog again(path, kept);
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("uncertaintyvalue"))->text(),
            QStringLiteral("0.02"));
        QCOMPARE(again.recipe(), kept);
    }
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
