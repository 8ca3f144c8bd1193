/*
 * Drives the results-export dialog through a real main window and checks the text it previews and
 * the files it writes. Before each test function or data row, init() builds a new window holding a
 * two-point set and a body with a known effect; cleanup() takes the window down again. Tests
 * mostly get a dialog from openDialog(), change its fields with simulated input and compare
 * preview() with exampleText() or a literal. Those that write go through save() or answer the file
 * dialog themselves. Display units and the log console are global state, so init() sets them anew
 * each time.
 */
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "app/saveresultsui.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

class TestSaveResultsUI : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // mw, body and set are replaced by init() for every test, so a pointer from an earlier test
    // must not be kept. The console is a member that outlives the single window; init() empties
    // it, so a test reads just the messages of its own run.
    std::unique_ptr<MainWindow> mw;
    testsupport::ConstantItem* body = nullptr;
    ObservationSet* set = nullptr;
    LogView console;

    // A test function does not return to the event loop while it runs, so objects given to
    // deleteLater() would stay alive. Sending the DeferredDelete events by hand destroys them
    // here, which lets a test check that a QPointer has become null.
    static void deferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds the field by its object name. An unknown name gives null, which callers use without a
    // check, so renaming a field in the dialog means changing the names here too.
    static QLineEdit* edit(SaveResultsUI* d, const char* name)
    {
        return d->findChild<QLineEdit*>(QLatin1String(name));
    }
    static QString preview(SaveResultsUI* d)
    {
        return d->findChild<QTextEdit*>(QStringLiteral("preview"))->toPlainText();
    }

    // On the indicator: a radio button takes clicks only on its indicator and its label.
    static void clickRadio(SaveResultsUI* d, const QString& name)
    {
        QRadioButton* b = d->findChild<QRadioButton*>(name);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
    }

    // Writes the lines to a file named after the set in the temporary folder, loads it and adds
    // the set to the project. The name also ends up in the dialog's default header: "A" gives
    // Gravity results for "A".
    ObservationSet* addSet(const QString& name, const QStringList& lines)
    {
        ObservationSet* s = testsupport::loadSet(mw->project(),
            testsupport::writeObservationFile(
                dir.path(), name + QStringLiteral(".obs"), name, lines));
        mw->project()->addObservationSet(s);
        return s;
    }

    // Opens the dialog the way the context menu does and returns it.
    SaveResultsUI* openDialog(ObservationSet* s)
    {
        testsupport::obsIndexList(*mw)->setCurrentItem(mw->listEntryOf(s));
        // The slot hands back no dialog, so the new one is found by comparing the window's
        // children before and after the call. Dialogs opened earlier in the same test may still be
        // there and must not be returned. Null means that none was opened.
        const auto before = mw->findChildren<SaveResultsUI*>();
        mw->outputGravityResultsFromIndex();
        for (SaveResultsUI* d : mw->findChildren<SaveResultsUI*>())
            if (!before.contains(d))
                return d;
        return nullptr;
    }

    // Saves through the file dialog, typing name; existing files are replaced when asked.
    void save(SaveResultsUI* d, const QString& name)
    {
        // The answer is set up before the click, because the click does not return until the modal
        // file dialog has closed. A QVERIFY that fails inside the lambda leaves just the lambda,
        // not the test function.
        testsupport::answerModal([name](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            if (!fd) {
                qWarning("expected the file dialog");
                return;
            }
            QVERIFY(fd->windowTitle() == QStringLiteral("Save Results"));
            QVERIFY(fd->nameFilters() == QStringList { QStringLiteral("Text file (*.txt)") });
            QVERIFY(fd->acceptMode() == QFileDialog::AcceptSave);
            fd->selectFile(name);
            // The question about replacing a file comes up inside accept(), so its answer has to
            // be waiting before that call. Existence is checked for the name exactly as typed; a
            // caller that means to replace a file passes the path with its suffix.
            if (QFileInfo::exists(name))
                testsupport::answerModal(
                    [](QWidget* box) { testsupport::clickButtonText(box, QStringLiteral("Yes")); });
            static_cast<QDialog*>(fd)->accept(); // protected in QFileDialog
        });
        testsupport::clickButton(d, "savebutton");
    }

    static QString readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives a text of its own, so a failed comparison shows
        // "<missing>" and cannot be mistaken for an empty file.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll());
    }

    // The example: 0,0,-10 measured at 1.25 mGal and modelled at 1.3125 mGal; 100,0,-10 without
    // a measurement, modelled at 0.8 mGal. The body's effect falls linearly with x.
    static QString exampleText(const QString& d, const QString& nodata)
    {
        // The nodata text goes in twice: in the head and as the emp value of the second point.
        // With an empty delimiter the fields simply run together: the column line becomes
        // "xyzempmod" and the first point "00-101.251.3125".
        return QStringLiteral("Gravity results for \"A\"\n"
                              "Length unit: m\n"
                              "Acceleration unit: mGal\n"
                              "Nodata value: ")
            + nodata + QStringLiteral("\nx") + d + "y" + d + "z" + d + "emp" + d + "mod\n" + "0" + d
            + "0" + d + "-10" + d + "1.25" + d + "1.3125\n" + "100" + d + "0" + d + "-10" + d
            + nodata + d + "0.8\n";
    }

private slots:
    void init()
    {
        mw = std::make_unique<MainWindow>();
        console.logModel()->clear();
        LogConsole::setConsole(&console);
        // displayUnits() changes these static settings, so they are put back here; otherwise the
        // tests after it would expect mGal and metres and get other units.
        Units::displaygravunit = Units::MGAL;
        Units::displaydistanceunit = Units::METER;
        // Effects are given in m/s^2, and 1 mGal is 1e-5 m/s^2, so this is 1.3125 mGal at x = 0.
        // The slope is -0.5125e-5 over 100 m, which leaves 0.8e-5, or 0.8 mGal, at the second
        // point.
        body = new testsupport::ConstantItem(mw->project(), 1.3125e-5);
        body->slope = (0.8e-5 - 1.3125e-5) / 100;
        mw->project()->addMassItem(body);
        // A manual offset of zero keeps the expected mod column equal to the body's effect alone.
        mw->project()->setManualOffset(0);
        mw->project()->setOffsetType(MainWindow::MANUAL);
        // Columns are x, y, z and the measured value. The -999999 marks the second point as having
        // no measurement, so the default set covers both kinds of line.
        set = addSet(QStringLiteral("A"), { "0\t0\t-10\t1.25", "100\t0\t-10\t-999999" });
    }

    void cleanup()
    {
        // The window goes first, while the console is still registered, and then whatever it left
        // for deferred deletion. The console is unregistered last, so that the global pointer does
        // not keep pointing at this object's member.
        mw.reset();
        deferredDeletes();
        LogConsole::setConsole(nullptr);
    }

    void defaultText()
    {
        SaveResultsUI* d = openDialog(set);
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("Save results to file"));
        QCOMPARE(edit(d, "header")->text(), QStringLiteral("Gravity results for \"A\""));
        QCOMPARE(edit(d, "nodata")->text(), QStringLiteral("-999999"));
        QVERIFY(d->findChild<QRadioButton*>(QStringLiteral("tab"))->isChecked());
        QCOMPARE(preview(d), exampleText(QStringLiteral("\t"), QStringLiteral("-999999")));
    }

    // Off at first, so an export is what it always was; on, every line gets the residual.
    void residualColumn()
    {
        SaveResultsUI* d = openDialog(set);
        QCheckBox* residual = d->findChild<QCheckBox*>(QStringLiteral("residual"));
        QVERIFY(residual);
        QVERIFY(!residual->isChecked());
        const QString plain = exampleText(QStringLiteral("\t"), QStringLiteral("-999999"));
        QCOMPARE(preview(d), plain);
        QTest::mouseClick(residual, Qt::LeftButton);
        QVERIFY(residual->isChecked());
        // 1.25 - 1.3125 = -0.0625 at the measured point; the nodata text at the other.
        QString expected = plain;
        // Each pattern includes the line break, so it matches just at the end of its line: once in
        // the column line and once for each point. That turns the plain text into the expected one
        // without writing it out again.
        expected.replace(QStringLiteral("emp\tmod\n"), QStringLiteral("emp\tmod\tres\n"));
        expected.replace(QStringLiteral("1.3125\n"), QStringLiteral("1.3125\t-0.0625\n"));
        expected.replace(QStringLiteral("0.8\n"), QStringLiteral("0.8\t-999999\n"));
        QCOMPARE(preview(d), expected);
        QTest::mouseClick(residual, Qt::LeftButton);
        QCOMPARE(preview(d), plain);
    }

    // A set with a regional exports it in a column of its own; modelled is the bodies alone,
    // and the residual leaves the regional out. The regional: 0.25 mGal + 0.005 mGal/m along
    // the line (0 and 100 m), whatever the manual offset.
    void regionalColumn()
    {
        // An offset of 1 mGal that must show up nowhere: were it added, mod at the first point
        // would read 2.3125 instead of 1.3125.
        mw->project()->setManualOffset(1e-5);
        Regional regional;
        regional.order = 1;
        // Constant term first, then the change per metre, both in m/s^2. At 100 m this gives 0.25
        // + 0.005 * 100 = 0.75 mGal, the reg value of the second line. That point has no
        // measurement, so its res is the nodata text although mod and reg are known.
        regional.coefficients = { 0.25e-5, 0.005e-5 };
        mw->project()->setRegional(set, regional);
        SaveResultsUI* d = openDialog(set);
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QCheckBox*>(QStringLiteral("residual")), Qt::LeftButton);
        // 1.25 - 1.3125 - 0.25 = -0.3125.
        QCOMPARE(preview(d),
            QStringLiteral("Gravity results for \"A\"\nLength unit: m\nAcceleration unit: mGal\n"
                           "Nodata value: -999999\nx\ty\tz\temp\tmod\treg\tres\n"
                           "0\t0\t-10\t1.25\t1.3125\t0.25\t-0.3125\n"
                           "100\t0\t-10\t-999999\t0.8\t0.75\t-999999\n"));
    }

    // A set whose file names its stations exports them in a first column; with the comma as
    // delimiter, an id holding one is quoted.
    void stationColumn()
    {
        QFile f(dir.filePath(QStringLiteral("stations.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second station's id contains a comma, and its last field is empty. The first has to
        // come out in quotes, the second as the nodata text.
        f.write("Station;Easting;Northing;Elev_m;Bouguer_mGal\n"
                "GR-0101;500100.5;7123456.5;312.5;1.25\n"
                "\"1002, north\";500150;7123460.25;313;\n");
        f.close();
        // The body worth 1.3125 mGal everywhere.
        body->slope = 0;
        const std::vector<ObservationSet*> sets
            = importObservationSets(f.fileName(), guessImportRecipe(f.fileName()), mw->project());
        mw->project()->addObservationSet(sets.front());
        SaveResultsUI* d = openDialog(sets.front());
        QVERIFY(d);
        clickRadio(d, QStringLiteral("comma"));
        QCOMPARE(preview(d),
            QStringLiteral("Gravity results for \"stations.csv\"\nLength unit: m\n"
                           "Acceleration unit: mGal\nNodata value: -999999\n"
                           "station,x,y,z,emp,mod\n"
                           "GR-0101,500100.5,7123456.5,312.5,1.25,1.3125\n"
                           "\"1002, north\",500150,7123460.25,313,-999999,1.3125\n"));
    }

    // A set with uncertainties exports them after the measured values, in the display unit.
    void uncertaintyColumn()
    {
        QFile f(dir.filePath(QStringLiteral("weighted.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second station has neither a value nor a sigma, so both columns must show the nodata
        // text, while mod is still computed for it.
        f.write("Station;Easting;Northing;Elev_m;Bouguer_mGal;Sigma\n"
                "GR-0101;500100.5;7123456.5;312.5;1.25;0.015\n"
                "GR-0102;500150;7123460.25;313;;\n");
        f.close();
        body->slope = 0;
        const std::vector<ObservationSet*> sets
            = importObservationSets(f.fileName(), guessImportRecipe(f.fileName()), mw->project());
        mw->project()->addObservationSet(sets.front());
        SaveResultsUI* d = openDialog(sets.front());
        QVERIFY(d);
        clickRadio(d, QStringLiteral("comma"));
        QCOMPARE(preview(d),
            QStringLiteral("Gravity results for \"weighted.csv\"\nLength unit: m\n"
                           "Acceleration unit: mGal\nNodata value: -999999\n"
                           "station,x,y,z,emp,sigma,mod\n"
                           "GR-0101,500100.5,7123456.5,312.5,1.25,0.015,1.3125\n"
                           "GR-0102,500150,7123460.25,313,-999999,-999999,1.3125\n"));
    }

    void delimiters_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("delimiter");
        QTest::newRow("tab") << "tab"
                             << ""
                             << "\t";
        QTest::newRow("semicolon") << "semicolon"
                                   << ""
                                   << ";";
        QTest::newRow("comma") << "comma"
                               << ""
                               << ",";
        QTest::newRow("space") << "space"
                               << ""
                               << " ";
        QTest::newRow("other") << "other"
                               << "|"
                               << "|";
        QTest::newRow("other, empty") << "other"
                                      << ""
                                      << "";
    }

    void delimiters()
    {
        QFETCH(QString, button);
        QFETCH(QString, other);
        QFETCH(QString, delimiter);
        SaveResultsUI* d = openDialog(set);
        // The text is typed before the button is chosen, so selecting "other" has to pick up what
        // the field already holds. For the other buttons the field stays empty.
        QTest::keyClicks(edit(d, "otherstring"), other);
        clickRadio(d, button);
        QCOMPARE(preview(d), exampleText(delimiter, QStringLiteral("-999999")));
    }

    void nodataText()
    {
        SaveResultsUI* d = openDialog(set);
        clickRadio(d, QStringLiteral("comma"));
        // keyClicks() types into the existing text, so the default -999999 has to go first.
        edit(d, "nodata")->clear();
        QTest::keyClicks(edit(d, "nodata"), QStringLiteral("n/a"));
        QCOMPARE(preview(d), exampleText(QStringLiteral(","), QStringLiteral("n/a")));
    }

    // The preview shows the text, not markup made of it.
    void headerIsLiteral()
    {
        SaveResultsUI* d = openDialog(set);
        // The tags and the ampersand would vanish or change if the preview took the text as HTML,
        // and %1 would be replaced if the header were used as a pattern for QString::arg(). An
        // empty header still leaves its line, so the text then starts with a line break.
        edit(d, "header")->setText(QStringLiteral("<b>%1</b> & more"));
        QVERIFY(preview(d).startsWith(QStringLiteral("<b>%1</b> & more\nLength unit: m\n")));
        edit(d, "header")->clear();
        QVERIFY(preview(d).startsWith(QStringLiteral("\nLength unit: m\n")));
    }

    void otherStringIgnoredWhileTab()
    {
        SaveResultsUI* d = openDialog(set);
        const QString before = preview(d);
        QTest::keyClicks(edit(d, "otherstring"), QStringLiteral(";;"));
        QCOMPARE(preview(d), before);
        QCOMPARE(before, exampleText(QStringLiteral("\t"), QStringLiteral("-999999")));
    }

    // Units changed before the dialog opens: both unit lines and all numbers follow.
    void displayUnits()
    {
        // Set before openDialog(), as the dialog is expected to use the units in force when it
        // opens. In m/s^2 the measured 1.25 mGal reads 1.25e-05; the nodata value is a marker and
        // is not converted.
        Units::displaygravunit = Units::MPS2;
        Units::displaydistanceunit = Units::FOOT;
        SaveResultsUI* d = openDialog(set);
        // 100 m = 328.083989501 ft; 10 m = 32.8083989501 ft (12 significant digits).
        QCOMPARE(preview(d),
            QStringLiteral("Gravity results for \"A\"\n"
                           "Length unit: ft\n"
                           "Acceleration unit: m/s^2\n"
                           "Nodata value: -999999\n"
                           "x\ty\tz\temp\tmod\n"
                           "0\t0\t-32.8083989501\t1.25e-05\t1.3125e-05\n"
                           "328.083989501\t0\t-32.8083989501\t-999999\t8e-06\n"));
    }

    void everyUseOpensANewDialog()
    {
        SaveResultsUI* first = openDialog(set);
        SaveResultsUI* second = openDialog(set);
        QVERIFY(first && second && first != second);
        // Without a current entry there is no set to export, so the slot must leave the number of
        // dialogs as it was.
        testsupport::obsIndexList(*mw)->setCurrentItem(nullptr);
        const int before = mw->findChildren<SaveResultsUI*>().size();
        mw->outputGravityResultsFromIndex();
        QCOMPARE(mw->findChildren<SaveResultsUI*>().size(), before);
    }

    void saveFileName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("results") << "results"
                                 << "results.txt";
        // The suffix check is case-sensitive: a name ending in .TXT does not count as having the
        // suffix and gets .txt added, whereas out.txt stays as it is.
        QTest::newRow("results.TXT") << "results.TXT"
                                     << "results.TXT.txt";
        QTest::newRow("out.txt") << "out.txt"
                                 << "out.txt";
    }

    void saveFileName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir out;
        // A QPointer, because the dialog may already be deleted when save() returns; the check
        // below accepts both a deleted and a hidden dialog.
        QPointer<SaveResultsUI> d = openDialog(set);
        clickRadio(d, QStringLiteral("semicolon"));
        save(d, QDir(out.path()).filePath(typed));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList { written });
        QCOMPARE(readFile(QDir(out.path()).filePath(written)),
            exampleText(QStringLiteral(";"), QStringLiteral("-999999")));
        // Written, the dialog has done its work and closes.
        QVERIFY(!d || !d->isVisible());
        QVERIFY(!console.logModel()->text().contains(QStringLiteral("could not be written")));
    }

    // The text is fixed by the dialog's fields, not by the model at the moment of saving.
    void savesWhatThePreviewShowed()
    {
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(QStringLiteral("twice.txt"));
        SaveResultsUI* d = openDialog(set);
        const QString shown = preview(d);
        QCOMPARE(shown, exampleText(QStringLiteral("\t"), QStringLiteral("-999999")));
        // Raises the body to 9 mGal and the offset to 1 mGal after the preview was read. If saving
        // computed the results again, the mod column in the file would differ from the shown text.
        body->setEffect(9e-5);
        mw->project()->setManualOffset(1e-5);
        mw->project()->setOffsetType(MainWindow::MANUAL);
        save(d, path);
        QCOMPARE(readFile(path), shown);
    }

    void unwritableFile()
    {
        QTemporaryDir out;
        // A folder where the file should go: no one, not even root, can open it as a file.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("blocked.txt")));
        const QString target = QDir(out.path()).filePath(QStringLiteral("blocked.txt"));
        SaveResultsUI* d = openDialog(set);
        QString warning;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            // Typed without the suffix: nothing called "blocked" exists, so the file dialog has no
            // folder to step into. The name only meets the folder once .txt has been added, which
            // is why the warning must contain the target path.
            fd->selectFile(QDir(out.path()).filePath(QStringLiteral("blocked")));
            // Prepared before accept(), since the warning follows while the click on the save
            // button is still being handled. If no message box appears, warning stays empty and
            // the check after the click fails. Capturing by reference works because these locals
            // live until the click has returned.
            testsupport::answerModal([&](QWidget* box) {
                QMessageBox* mb = qobject_cast<QMessageBox*>(box);
                if (mb) {
                    warning = mb->text();
                    mb->accept();
                }
            });
            static_cast<QDialog*>(fd)->accept();
        });
        testsupport::clickButton(d, "savebutton");
        QVERIFY2(warning.contains(target), qPrintable(warning));
        const QStringList log = console.logModel()->text().split(QLatin1Char('\n'));
        bool logged = false;
        for (const QString& line : log)
            logged = logged
                || (line.startsWith(QStringLiteral("Results could not be written to "))
                    && line.contains(target));
        QVERIFY2(logged, qPrintable(console.logModel()->text()));
        QVERIFY(QFileInfo(target).isDir());
        // After a failed write the dialog stays open, unlike after a successful one, so the user
        // can try another name.
        QVERIFY(d->isVisible());
    }

    void cancelDeletesTheDialog()
    {
        QPointer<SaveResultsUI> d = openDialog(set);
        testsupport::clickButton(d, "cancelbutton");
        // Cancel hides the dialog at once but deletes it later, so d is still valid here and
        // becomes null only after deferredDeletes().
        QVERIFY(!d->isVisible());
        deferredDeletes();
        QVERIFY(!d);
    }

    void setRemovedWhileOpen()
    {
        QPointer<SaveResultsUI> d = openDialog(set);
        // The removal slot works on the list's current entry, so the set is selected first. The
        // dialog showing it has to close with it, whether deleted at once or later.
        testsupport::obsIndexList(*mw)->setCurrentItem(mw->listEntryOf(set));
        mw->removeObservationSetSlot();
        QVERIFY(!d || !d->isVisible());
        deferredDeletes();
        QVERIFY(!d);
    }

    void clearedWhileOpen()
    {
        QPointer<SaveResultsUI> d1 = openDialog(set);
        // The second dialog is built directly with the window as parent, so clearing has to remove
        // dialogs that were not opened through the index list as well.
        QPointer<SaveResultsUI> d2 = new SaveResultsUI(mw.get(), set);
        d2->show();
        mw->clearApplication();
        deferredDeletes();
        QVERIFY(!d1);
        QVERIFY(!d2);
    }

    void saveGravityResultsFor()
    {
        const int before = mw->findChildren<SaveResultsUI*>().size();
        // Takes the set as an argument, so no entry is selected in the index list beforehand,
        // unlike in openDialog().
        mw->saveGravityResultsFor(set);
        const auto dialogs = mw->findChildren<SaveResultsUI*>();
        QCOMPARE(dialogs.size(), before + 1);
        SaveResultsUI* d = dialogs.last();
        QVERIFY(d->isVisible());
        QCOMPARE(preview(d), exampleText(QStringLiteral("\t"), QStringLiteral("-999999")));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. Because the Q_OBJECT class is defined
// in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestSaveResultsUI)
#include "tst_saveresultsui.moc"
