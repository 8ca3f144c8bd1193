#include "app/importdialog.h"
#include "observation/observationset.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QFile>
#include <QIODevice>
#include <QLabel>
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
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Station"));
        // Chosen cells are tinted; the unreadable northing is red; an empty gravity is no value.
        QCOMPARE(cellColour(t, 0, 1), ImportDialog::chosenColor());
        QCOMPARE(cellColour(t, 1, 2), ImportDialog::badColor());
        QCOMPARE(cellColour(t, 2, 4), ImportDialog::chosenColor());
        QVERIFY(cellColour(t, 0, 0) != ImportDialog::chosenColor());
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
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
