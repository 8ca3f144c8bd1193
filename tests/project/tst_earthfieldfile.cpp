/*
 * Checks how a project stores its Earth's field, in memory, on the undo stack and in the header of
 * its file. One test sets a field on a filled project, saves, reopens and undoes it, comparing the
 * files byte for byte. The other feeds header lines, good and bad, first to readProject and
 * writeProject and then to Project's own open and save. Both rely on an unset field reading as a
 * default while hasEarthField stays false.
 */
#include "project/project.h"
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

// Lets EarthField be a test data column. It has to stand at global scope, outside the namespace
// below, and ahead of the first use of the type.
Q_DECLARE_METATYPE(EarthField)

// The project's Earth's field: one undoable step, and a header line only in a project that sets
// it.
namespace {

// Together with emptyrest this is a whole file with a gap where header lines go. The tests compare
// bytes, so both must match exactly what the writer produces.
const char* const emptyheader = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\n";
const char* const emptyrest = "MASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n";

// The mode is left at its default; igrf() below switches it and leaves the typed elements at
// theirs.
EarthField typed(double f, double i, double d)
{
    EarthField field;
    field.intensity = f;
    field.inclination = i;
    field.declination = d;
    return field;
}

EarthField igrf(double latitude, double longitude, double height, const QDate& date)
{
    EarthField field;
    field.mode = EarthField::Mode::Igrf;
    field.latitude = latitude;
    field.longitude = longitude;
    field.height = height;
    field.date = date;
    return field;
}

}

class TestEarthFieldFile : public QObject
{
    Q_OBJECT

private slots:
    // Written after the offset, read back as set; undone, the project saves as it did before.
    void saveReopenUndo_data()
    {
        QTest::addColumn<EarthField>("field");
        QTest::addColumn<QString>("line");
        // The fractions are halves, quarters and eighths, which a double holds exactly, so text
        // and value can be compared without a tolerance.
        QTest::newRow("typed, Pilbara")
            << typed(54120.5, -52.75, 1.5) << "EarthField\t54120.5\t-52.75\t1.5";
        QTest::newRow("IGRF, Pilbara 2024") << igrf(-21.25, 118.75, 320, QDate(2024, 7, 15))
                                            << "EarthField\tIGRF\t-21.25\t118.75\t320\t2024-07-15";
        QTest::newRow("IGRF, Yukon 1962, west") << igrf(63.5, -135.125, 1200,
            QDate(1962, 2, 28)) << "EarthField\tIGRF\t63.5\t-135.125\t1200\t1962-02-28";
    }
    void saveReopenUndo()
    {
        QFETCH(EarthField, field);
        QFETCH(QString, line);
        QTemporaryDir dir;
        QDir folder(dir.path());
        QVERIFY(folder.mkpath(QStringLiteral("every/sub")));
        QVERIFY(folder.cd(QStringLiteral("every")));
        Project project;
        testsupport::addEveryKind(project, folder);
        const QString before = folder.filePath(QStringLiteral("before.gravproj"));
        // The reference for the undo check at the end, so it has to be saved before the field is
        // set.
        QVERIFY(project.save(before));
        QVERIFY(!project.hasEarthField());
        // An unset field still reads as 50000, 60, 0; only hasEarthField tells it from one set to
        // those values.
        QCOMPARE(project.getEarthField(), typed(50000, 60, 0));

        // Counted relative to here, since filling the project may have left steps of its own.
        const int steps = project.undoStack()->count();
        project.setEarthField(field);
        QCOMPARE(project.undoStack()->count(), steps + 1);
        QCOMPARE(project.undoStack()->undoText(), QStringLiteral("Set Earth's Field"));
        // The same field again is no step.
        project.setEarthField(field);
        QCOMPARE(project.undoStack()->count(), steps + 1);

        const QString file = folder.filePath(QStringLiteral("field.gravproj"));
        QStringList log;
        const std::unique_ptr<Project> reopened = testsupport::saveAndReopen(project, file, &log);
        QVERIFY(reopened);
        const QByteArray text = testsupport::readAll(file);
        // Cut from the offset line on, so that a match proves the field comes after it. The
        // newline in front and MASS behind make it a whole line and the last of the header.
        const QByteArray offset = text.mid(text.indexOf("\noffset\t"));
        QVERIFY2(offset.contains(QByteArray("\n") + line.toUtf8() + "\nMASS\n"), text.constData());
        QVERIFY(reopened->hasEarthField());
        QCOMPARE(reopened->getEarthField(), field);
        // The elements are compared as well as the settings: for an IGRF field they depend on the
        // place and date read back.
        QCOMPARE(reopened->getEarthField().elements().intensity, field.elements().intensity);

        // A single undo must be enough, because setting the same field again added no step.
        project.undoStack()->undo();
        QVERIFY(!project.hasEarthField());
        const QString after = folder.filePath(QStringLiteral("after.gravproj"));
        QVERIFY(project.save(after));
        QCOMPARE(testsupport::readAll(after), testsupport::readAll(before));
    }

    // The line as read: a field that reads and can be taken is the project's; anything else
    // sets none, says why, and is written back as it was.
    void headerLine_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("taken");
        // These are the default's own values, yet a line that states them counts as a field that
        // is set.
        QTest::newRow("typed") << "EarthField\t50000\t60\t0" << true;
        QTest::newRow("typed, upward") << "EarthField\t31250.5\t-65.125\t-12.5" << true;
        QTest::newRow("IGRF") << "EarthField\tIGRF\t-33.9\t18.4\t0\t2000-02-29" << true;
        // This row and the next sit on two limits at once, a pole and an end of the date range,
        // and both limits are included.
        QTest::newRow("IGRF, first day") << "EarthField\tIGRF\t90\t0\t0\t1900-01-01" << true;
        QTest::newRow("IGRF, last day") << "EarthField\tIGRF\t-90\t0\t0\t2030-01-01" << true;
        QTest::newRow("IGRF, before 1900") << "EarthField\tIGRF\t51.5\t0\t0\t1899-12-31" << false;
        QTest::newRow("IGRF, after 2030") << "EarthField\tIGRF\t51.5\t0\t0\t2030-01-02" << false;
        // 2023 is no leap year, whereas the 29 February 2000 above is a real day.
        QTest::newRow("IGRF, no such day") << "EarthField\tIGRF\t51.5\t0\t0\t2023-02-29" << false;
        QTest::newRow("IGRF, day first") << "EarthField\tIGRF\t51.5\t0\t0\t15/07/2024" << false;
        QTest::newRow("IGRF, latitude beyond") << "EarthField\tIGRF\t91\t0\t0\t2024-01-01" << false;
        // The height is missing, so the date stands in its place and nothing is left for the date.
        QTest::newRow("IGRF, short") << "EarthField\tIGRF\t51.5\t0\t2024-01-01" << false;
        QTest::newRow("typed, not a number") << "EarthField\tstrong\t60\t0" << false;
        QTest::newRow("typed, zero intensity") << "EarthField\t0\t60\t0" << false;
        QTest::newRow("typed, inclination beyond") << "EarthField\t50000\t95\t0" << false;
        QTest::newRow("typed, two values") << "EarthField\t50000\t60" << false;
        QTest::newRow("no values") << "EarthField" << false;
        // Lines the header does not know stay where they were; the reference density after it.
        QTest::newRow("unknown line after") << "EarthField\t50000\t60\t0\nGridSpacing\t25" << true;
        QTest::newRow("unknown line before") << "GridSpacing\t25\nEarthField\t50000\t60\t0" << true;
        QTest::newRow("with a reference density")
            << "EarthField\t52000\t-61\t2\nReferenceDensity\t2670" << true;
        QTest::newRow("refused, unknown line after")
            << "EarthField\t50000\t95\t0\nGridSpacing\t25" << false;
    }
    void headerLine()
    {
        QFETCH(QString, lines);
        QFETCH(bool, taken);
        // A reference density makes the file one of format version 3.
        const QByteArray head = lines.contains(QLatin1String("ReferenceDensity"))
            ? QByteArray(emptyheader).replace("HEADER\n", "HEADER\nFormatVersion\t3\n")
            : QByteArray(emptyheader);
        // The rows carry no final newline, so it is added here; without it the last header line
        // would run into MASS.
        const QByteArray text = head + lines.toUtf8() + '\n' + emptyrest;
        const ProjectFile file = readProject(text);
        // A bad field line costs only that line; the file as a whole is still accepted.
        QVERIFY(file.refusal.isEmpty());
        QCOMPARE(file.header.earthfield.has_value(), taken);
        // The log must name the line exactly when it was refused, so a good line may not be
        // reported either.
        QCOMPARE(file.header.log.join(QLatin1Char('\n')).contains(QStringLiteral("EarthField: ")),
            !taken);
        // Byte equality covers the number format, the order of unknown lines around the field, and
        // a refused line kept as its original text.
        QCOMPARE(writeProject(file), text);

        // Opened, a refused line leaves the default field and is saved back unchanged.
        QTemporaryDir dir;
        // The same text again through Project, which has to carry a refused line from open to save
        // although it holds no field for it.
        const QString path = dir.filePath(QStringLiteral("field.gravproj"));
        testsupport::writeAll(path, text);
        Project project;
        QVERIFY(project.open(path));
        QCOMPARE(project.hasEarthField(), taken);
        if (!taken)
            QCOMPARE(project.getEarthField(), typed(50000, 60, 0));
        // Saved over the file it was opened from, with no edit in between.
        QVERIFY(project.save(path));
        QCOMPARE(testsupport::readAll(path), text);
    }
};

QTEST_GUILESS_MAIN(TestEarthFieldFile)
#include "tst_earthfieldfile.moc"
