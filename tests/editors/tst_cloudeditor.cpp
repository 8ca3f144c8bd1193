#include "editors/editclouditemui.h"
#include "editortest.h"
#include "model/clouditem.h"
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using editortest::answer;

class TestCloudEditor : public QObject
{
    Q_OBJECT

private:
    QString startdir;

    static bool writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(content);
        return true;
    }
    static QString source(QDialog* d)
    {
        return d->findChild<QLineEdit*>(QStringLiteral("source"))->text();
    }

    // Opens the editor of cloud, presses "..." and picks file in the file dialog. pathtype is
    // "relative", "absolute" or "relative-escape" for the answer to the path question; asked
    // tells whether the question came at all. Returns the text put into "source"; the editor is
    // cancelled afterwards.
    static QString browse(
        MainWindow& w, CloudItem* cloud, const QString& file, const QString& pathtype, bool* asked)
    {
        QString result;
        *asked = false;
        answer([&](QDialog* d) {
            answer([&](QDialog* fd) {
                QFileDialog* dialog = qobject_cast<QFileDialog*>(fd);
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Point Cloud source"));
                QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
                QCOMPARE(dialog->nameFilters(), QStringList({ "Text files (*.txt)" }));
                // Answers the path question if one follows; the editor itself is left alone.
                testsupport::answerModal([&](QWidget* q) {
                    if (q->objectName() != QLatin1String("pathtypedialog"))
                        return;
                    *asked = true;
                    QDialog* question = qobject_cast<QDialog*>(q);
                    QCOMPARE(question->windowTitle(), QStringLiteral("Choose path type"));
                    QVERIFY(q->findChild<QLabel*>());
                    QCOMPARE(q->findChild<QLabel*>()->text(),
                        QStringLiteral("Refer to this source file by its absolute path or its "
                                       "relative path?\nRelative paths are with respect to your "
                                       "project file."));
                    QVERIFY(
                        q->findChild<QRadioButton*>(QStringLiteral("absolutepath"))->isChecked());
                    if (pathtype.startsWith(QLatin1String("relative")))
                        q->findChild<QRadioButton*>(QStringLiteral("relativepath"))->click();
                    if (pathtype.endsWith(QLatin1String("escape")))
                        QTest::keyClick(q, Qt::Key_Escape);
                    else
                        testsupport::clickButtonText(q, QStringLiteral("OK"));
                    if (question->isVisible())
                        question->reject();
                });
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            testsupport::clickButton(d, "browse");
            // Lets a pending question answer run out before the editor closes.
            QCoreApplication::processEvents();
            result = source(d);
            testsupport::clickButton(d, "cancelbutton");
        });
        w.editCloudItemSlot(cloud);
        return result;
    }

private slots:
    void initTestCase() { startdir = QDir::currentPath(); }
    void init() { editortest::siUnits(); }
    void cleanup() { QDir::setCurrent(startdir); }
    void cleanupTestCase() { editortest::siUnits(); }

    void chosenPath_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pathtype");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unsaved project") << false << "proj/clouds/c.txt"
                                         << "relative" << false << "ABS";
        QTest::newRow("below, relative") << true << "proj/clouds/c.txt"
                                         << "relative" << true << "clouds/c.txt";
        QTest::newRow("beside, relative") << true << "other/c.txt"
                                          << "relative" << true << "../other/c.txt";
        QTest::newRow("absolute") << true << "proj/clouds/c.txt"
                                  << "absolute" << true << "ABS";
        QTest::newRow("relative, closed by Escape") << true << "proj/clouds/c.txt"
                                                    << "relative-escape" << true << "clouds/c.txt";
    }
    void chosenPath()
    {
        QFETCH(bool, saved);
        QFETCH(QString, file);
        QFETCH(QString, pathtype);
        QFETCH(bool, asked);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString absolute = QDir(dir.path()).filePath(file);
        QVERIFY(writeFile(absolute, "1\t2\t3\n"));
        QDir().mkpath(dir.filePath(QStringLiteral("proj")));
        MainWindow w;
        if (saved)
            w.setCurrentProjectFile(dir.filePath(QStringLiteral("proj/a.gravproj")));
        QDir::setCurrent(dir.filePath(QStringLiteral("proj")));
        CloudItem* cloud = new CloudItem(&w);
        w.addMassItem(cloud);
        bool wasasked = false;
        const QString shown = browse(w, cloud, absolute, pathtype, &wasasked);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(wasasked, asked);
        QCOMPARE(shown, expected == QLatin1String("ABS") ? absolute : expected);
        // Choosing a file does not touch the body.
        QCOMPARE(cloud->getSource(), QString());
        QVERIFY(cloud->getPoints().empty());
    }

    // A relative source is read from the project's folder when applied.
    void relativeSourceIsRead()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("clouds/c.txt")), "1\t2\t-3\n4\t5\t-6\n"));
        MainWindow w;
        w.setCurrentProjectFile(dir.filePath(QStringLiteral("a.gravproj")));
        QDir::setCurrent(dir.path());
        CloudItem* cloud = new CloudItem(&w);
        w.addMassItem(cloud);
        answer([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("source"))
                ->setText(QStringLiteral("clouds/c.txt"));
            testsupport::clickButton(d, "applybutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(cloud->getSource(), QStringLiteral("clouds/c.txt"));
        QCOMPARE(int(cloud->getPoints().size()), 2);
        QCOMPARE(cloud->getPoints()[1].z, -6.0);
    }

    // Switching the file unit and applying reads the file again in the new unit; so does an
    // unchanged "Apply" after the file changed.
    void fileUnitRereads()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("c.txt"));
        QVERIFY(writeFile(file, "10\t0\t-100\n"));
        MainWindow w;
        CloudItem* cloud = new CloudItem(&w);
        cloud->setSource(file);
        cloud->setCenter(Point(5, 6, 7));
        w.addMassItem(cloud);
        QCOMPARE(cloud->getPoints()[0].x, 10.0);

        answer([](QDialog* d) {
            QComboBox* unit = d->findChild<QComboBox*>(QStringLiteral("unit"));
            QCOMPARE(unit->count(), 2);
            QCOMPARE(unit->itemText(0), QStringLiteral("m"));
            QCOMPARE(unit->itemText(1), QStringLiteral("ft"));
            QCOMPARE(unit->currentIndex(), 0);
            unit->setCurrentIndex(1);
            testsupport::clickButton(d, "applybutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(cloud->getDistanceUnit(), 1);
        QCOMPARE(int(cloud->getPoints().size()), 1);
        TOLVANE_COMPARE(cloud->getPoints()[0].x, 3.048, 1e-14);
        TOLVANE_COMPARE(cloud->getPoints()[0].z, -30.48, 1e-14);
        QCOMPARE(cloud->getCenter().x, 5.0);
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));

        QVERIFY(writeFile(file, "10\t0\t-100\n20\t0\t-100\n"));
        answer([](QDialog* d) {
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("unit"))->currentIndex(), 1);
            testsupport::clickButton(d, "applybutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(int(cloud->getPoints().size()), 2);
        TOLVANE_COMPARE(cloud->getPoints()[1].x, 6.096, 1e-14);
    }

    // The cloud stands for the typed file, missing, until a readable source is applied.
    void missingFileKeepsTypedSource()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("c.txt"));
        QVERIFY(writeFile(file, "1\t1\t1\n"));
        MainWindow w;
        CloudItem* cloud = new CloudItem(&w);
        cloud->setSource(file);
        w.addMassItem(cloud);
        answer([&dir](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("source"))
                ->setText(dir.filePath(QStringLiteral("missing.txt")));
            testsupport::clickButton(d, "applybutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
        const QString typed = dir.filePath(QStringLiteral("missing.txt"));
        QCOMPARE(cloud->getSource(), typed);
        QVERIFY(cloud->isMissing());
        QVERIFY(cloud->getPoints().empty());
        answer([&typed](QDialog* d) {
            QCOMPARE(source(d), typed);
            testsupport::clickButton(d, "cancelbutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
    }

    void poundsAndFeet()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setMassDisplayUnit(Units::LB);
        MainWindow w;
        CloudItem* cloud = new CloudItem(&w);
        cloud->setPointmass(1000);
        cloud->setCenter(Point(100, 0, 0));
        w.addMassItem(cloud);
        w.setSaved(true);
        answer([](QDialog* d) {
            QCOMPARE(
                d->findChild<QDoubleSpinBox*>(QStringLiteral("pointmass"))->value(), 2204.6226);
            QCOMPARE(d->findChild<QDoubleSpinBox*>(QStringLiteral("x"))->value(), 328.084);
            QCOMPARE(
                d->findChild<QLabel*>(QStringLiteral("pointmassu"))->text(), QStringLiteral("lb"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("zu"))->text(), QStringLiteral("ft"));
            testsupport::clickButton(d, "applybutton");
        });
        w.editCloudItemSlot(cloud);
        QVERIFY(!QTest::currentTestFailed());
        TOLVANE_COMPARE(cloud->getPointmass(), 2204.6226 * 0.45359237, 1e-14);
        TOLVANE_COMPARE(cloud->getCenter().x, 100.0000032, 1e-14);
        // An empty source reads no file and stays empty.
        QCOMPARE(cloud->getSource(), QString());
        QVERIFY(!w.isSaved());
    }
};

QTEST_MAIN(TestCloudEditor)
#include "tst_cloudeditor.moc"
