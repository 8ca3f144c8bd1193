#include "app/importdialog.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
