/*
 * Drives the cloud editor the way a user would and checks what reaches the cloud, its project and
 * the undo stack. A test with a dialog first registers a handler through answer() and then calls
 * editortest::edit(), which opens the editor; the handler clicks and checks meanwhile. QVERIFY and
 * QCOMPARE inside a handler return from the lambda alone, so the tests ask currentTestFailed()
 * once edit() is back. The sources are real files in a temporary folder, and relative names depend
 * on the current directory, which tests change and cleanup() restores.
 */
#include "editors/editclouditemui.h"
#include "editortest.h"
#include "model/clouditem.h"
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QtTest>
#include <sys/stat.h>

using editortest::answer;

// The current directory and the display units belong to the whole process. A test that changes
// them need not undo it, because init() sets the units before the next test and cleanup() resets
// the directory after this one.
class TestCloudEditor : public QObject
{
    Q_OBJECT

private:
    // Kept because several tests move into a temporary folder that is deleted when they end; the
    // next test must not start from there.
    QString startdir;

    // Makes the parent folders first, since opening a QFile does not create them, and replaces
    // what the file held. The content is flushed when f is destroyed, so it can be read only after
    // the return.
    static bool writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(content);
        return true;
    }
    // In dir: c.txt, a readable cloud of one point, the folder "folder" and the named pipe
    // "pipe", each a source that cannot be read in its own way.
    static bool makeSources(const QString& dir)
    {
        // The chain stops at the first step that fails. empty.txt and words.txt are ordinary
        // readable files that hold no point, unlike the folder and the pipe, which are wrong by
        // their kind. mkfifo() reports success as 0, hence the comparison.
        return writeFile(QDir(dir).filePath(QStringLiteral("c.txt")), "1\t1\t1\n")
            && writeFile(QDir(dir).filePath(QStringLiteral("empty.txt")), "")
            && writeFile(QDir(dir).filePath(QStringLiteral("words.txt")), "no\tpoints\there\n")
            && QDir(dir).mkdir(QStringLiteral("folder"))
            && ::mkfifo(
                   QFile::encodeName(QDir(dir).filePath(QStringLiteral("pipe"))).constData(), 0600)
            == 0;
    }
    static QString source(QDialog* d)
    {
        return d->findChild<QLineEdit*>(QStringLiteral("source"))->text();
    }

    // Opens the editor of cloud, presses "..." and picks file in the file dialog. pathtype is
    // "relative", "absolute" or "relative-escape" for the answer to the path question; asked
    // tells whether the question came at all. Returns the text put into "source"; the editor is
    // cancelled afterwards.
    static QString browse(Project& project, CloudItem* cloud, const QString& file,
        const QString& pathtype, bool* asked)
    {
        // Stays empty when a check in a handler returns early.
        QString result;
        *asked = false;
        // The handlers are nested like the dialogs they answer: editor, file dialog, path
        // question. Each is registered just before the action that opens its dialog, because that
        // action may not return until the dialog is closed.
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
                    // "relative" and "relative-escape" both switch the button, as absolute is
                    // preselected; the ending then decides between Escape and OK.
                    if (pathtype.startsWith(QLatin1String("relative")))
                        q->findChild<QRadioButton*>(QStringLiteral("relativepath"))->click();
                    if (pathtype.endsWith(QLatin1String("escape")))
                        QTest::keyClick(q, Qt::Key_Escape);
                    else
                        testsupport::clickButtonText(q, QStringLiteral("OK"));
                    // If neither Escape nor OK closed the question, this does, so that the test
                    // fails on a comparison instead of hanging in a modal dialog.
                    if (question->isVisible())
                        question->reject();
                });
                dialog->selectFile(file);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            testsupport::clickButton(d, "browse");
            // Lets a pending question answer run out before the editor closes.
            QCoreApplication::processEvents();
            // The text is taken from the open editor, because cancelling discards it and the cloud
            // does not get it.
            result = source(d);
            testsupport::clickButton(d, "cancelbutton");
        });
        editortest::edit(project, cloud);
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
        // "ABS" is replaced by the file's full path in chosenPath(), since the temporary folder is
        // not known yet. A project without a path gives nothing to be relative to, so no question
        // is expected and the "relative" answer goes unused.
        QTest::newRow("unsaved project") << false << "proj/clouds/c.txt"
                                         << "relative" << false << "ABS";
        QTest::newRow("below, relative") << true << "proj/clouds/c.txt"
                                         << "relative" << true << "clouds/c.txt";
        // Relative paths count from proj, the project's folder, so its neighbour "other" is
        // reached with one "..".
        QTest::newRow("beside, relative") << true << "other/c.txt"
                                          << "relative" << true << "../other/c.txt";
        QTest::newRow("absolute") << true << "proj/clouds/c.txt"
                                  << "absolute" << true << "ABS";
        // The button picked before Escape still counts: the path comes out relative, as with OK.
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
        // When the file lies in "other", writeFile() has not made proj, and setCurrent() below
        // would fail without it.
        QDir().mkpath(dir.filePath(QStringLiteral("proj")));
        Project project;
        // No project file is written; the path alone gives the project a folder.
        if (saved)
            project.setPath(dir.filePath(QStringLiteral("proj/a.gravproj")));
        QDir::setCurrent(dir.filePath(QStringLiteral("proj")));
        CloudItem* cloud = new CloudItem(&project);
        project.addMassItem(cloud);
        bool wasasked = false;
        const QString shown = browse(project, cloud, absolute, pathtype, &wasasked);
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
        // Each row of three numbers is one point, so the second point must come out with z = -6.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("clouds/c.txt")), "1\t2\t-3\n4\t5\t-6\n"));
        Project project;
        project.setPath(dir.filePath(QStringLiteral("a.gravproj")));
        QDir::setCurrent(dir.path());
        CloudItem* cloud = new CloudItem(&project);
        project.addMassItem(cloud);
        answer([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("source"))
                ->setText(QStringLiteral("clouds/c.txt"));
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, cloud);
        QVERIFY(!QTest::currentTestFailed());
        // The text is stored as typed, still relative, although the points were found.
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
        Project project;
        CloudItem* cloud = new CloudItem(&project);
        cloud->setSource(file);
        cloud->setCenter(Point(5, 6, 7));
        project.addMassItem(cloud);
        // setSource() has already read the file, in metres, so 10 in the file is 10.0 here.
        QCOMPARE(cloud->getPoints()[0].x, 10.0);

        answer([](QDialog* d) {
            QComboBox* unit = d->findChild<QComboBox*>(QStringLiteral("unit"));
            QCOMPARE(unit->count(), 2);
            QCOMPARE(unit->itemText(0), QStringLiteral("m"));
            QCOMPARE(unit->itemText(1), QStringLiteral("ft"));
            QCOMPARE(unit->currentIndex(), 0);
            // Index 1 is feet: 10 becomes 10 * 0.3048 = 3.048 m and -100 becomes -30.48 m.
            unit->setCurrentIndex(1);
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(cloud->getDistanceUnit(), 1);
        QCOMPARE(int(cloud->getPoints().size()), 1);
        TOLVANE_COMPARE(cloud->getPoints()[0].x, 3.048, 1e-14);
        TOLVANE_COMPARE(cloud->getPoints()[0].z, -30.48, 1e-14);
        // The file unit scales the points alone. The center is not part of the file and stays 5
        // instead of turning into 1.524, and the display unit stays at metres.
        QCOMPARE(cloud->getCenter().x, 5.0);
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));

        // The path stays the same and only the content grows, so the second point, at 20 ft =
        // 6.096 m, can appear only if Apply reads the file anew.
        QVERIFY(writeFile(file, "10\t0\t-100\n20\t0\t-100\n"));
        answer([](QDialog* d) {
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("unit"))->currentIndex(), 1);
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(int(cloud->getPoints().size()), 2);
        TOLVANE_COMPARE(cloud->getPoints()[1].x, 6.096, 1e-14);
    }

    // Why a source cannot be read, as a plain function of the path.
    void sourceProblem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("problem");
        // An empty text means that nothing keeps the file from being read.
        QTest::newRow("readable file") << "c.txt"
                                       << "";
        QTest::newRow("missing") << "missing.txt"
                                 << "the file does not exist";
        QTest::newRow("folder") << "folder"
                                << "it is not a regular file";
        QTest::newRow("named pipe") << "pipe"
                                    << "it is not a regular file";
        // The device exists and can be opened, but reading it would have no end, so the kind of
        // file has to be checked before its content.
        QTest::newRow("device") << "/dev/zero"
                                << "it is not a regular file";
        QTest::newRow("empty") << ""
                               << "no file is named";
    }
    void sourceProblem()
    {
        QFETCH(QString, path);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QVERIFY(makeSources(dir.path()));
        // The rows name their files without a folder, so these are found only from inside the one
        // makeSources() filled.
        QDir::setCurrent(dir.path());
        QCOMPARE(EditCloudItemUI::sourceProblem(path), problem);
    }

    // A source that cannot be read is refused on Apply with a message naming the path; the
    // editor stays open with the user's text and the cloud keeps its source and points.
    void unreadableSourceIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // DIR is replaced in both columns once the temporary folder exists. A relative name is
        // quoted as typed and followed by its full path in parentheses; an absolute one is given
        // once.
        QTest::newRow("missing, relative")
            << "missing.txt"
            << "The point cloud source \"missing.txt\" (DIR/missing.txt) cannot be read: the "
               "file does not exist.";
        QTest::newRow("missing, absolute") << "DIR/gone/c.txt"
                                           << "The point cloud source \"DIR/gone/c.txt\" cannot "
                                              "be read: the file does not exist.";
        QTest::newRow("folder") << "DIR/folder"
                                << "The point cloud source \"DIR/folder\" cannot be read: it is "
                                   "not a regular file.";
        QTest::newRow("named pipe") << "DIR/pipe"
                                    << "The point cloud source \"DIR/pipe\" cannot be read: it "
                                       "is not a regular file.";
        QTest::newRow("empty file")
            << "DIR/empty.txt"
            << "The point cloud source \"DIR/empty.txt\" cannot be read: the file holds no "
               "points.";
        // Text without a point is reported like an empty file.
        QTest::newRow("no point line")
            << "DIR/words.txt"
            << "The point cloud source \"DIR/words.txt\" cannot be read: the file holds no "
               "points.";
        QTest::newRow("empty") << ""
                               << "The point cloud source \"\" cannot be read: no file is "
                                  "named.";
    }
    void unreadableSourceIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The current directory is reported with symbolic links resolved. Without the canonical
        // path, a temporary folder reached through a link would make the expected full path differ
        // from the one in the message.
        const QString path = QDir(dir.path()).canonicalPath();
        typed.replace(QLatin1String("DIR"), path);
        message.replace(QLatin1String("DIR"), path);
        const QString file = dir.filePath(QStringLiteral("c.txt"));
        QVERIFY(makeSources(dir.path()));
        QDir::setCurrent(path);
        Project project;
        CloudItem* cloud = new CloudItem(&project);
        cloud->setSource(file);
        cloud->setPointmass(10);
        project.addMassItem(cloud);
        // Marked saved after the setup, so that the last check reveals any change made by the
        // refused Apply.
        project.setSaved(true);
        QString shown;
        bool stayed = false;
        answer([&](QDialog* d) {
            editortest::typeInto(d->findChild<QLineEdit*>(QStringLiteral("source")), typed);
            // A valid change next to the bad source: the mass must still be 10 at the end, which
            // shows that Apply stores nothing at all when it refuses, not merely no source.
            editortest::typeInto(editortest::field(d, QStringLiteral("pointmass")), "99");
            testsupport::answerModal([&shown](QWidget* box) {
                QMessageBox* m = qobject_cast<QMessageBox*>(box);
                QVERIFY(m);
                QCOMPARE(m->windowTitle(), QStringLiteral("Cannot Read Source"));
                shown = m->text();
                m->accept();
            });
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            // Has to be asked in here, as the editor is no longer open when edit() returns.
            stayed = d->isVisible();
            QCOMPARE(source(d), typed);
        });
        editortest::edit(project, cloud);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(shown, message);
        QVERIFY(stayed);
        QCOMPARE(cloud->getSource(), file);
        QCOMPARE(int(cloud->getPoints().size()), 1);
        QCOMPARE(cloud->getPointmass(), 10.0);
        QVERIFY(project.isSaved());
    }

    // Opens a cloud in other display units and applies it untouched. The setters take SI values
    // whatever the display units are, and a shown number is rounded, so a field that was not
    // edited must not be converted back into the body.
    void poundsAndFeet()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("c.txt"));
        QVERIFY(writeFile(file, "1\t1\t1\n"));
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setMassDisplayUnit(Units::LB);
        Project project;
        CloudItem* cloud = new CloudItem(&project);
        cloud->setSource(file);
        cloud->setPointmass(1000);
        cloud->setCenter(Point(100, 0, 0));
        project.addMassItem(cloud);
        project.setSaved(true);
        answer([](QDialog* d) {
            // 1000 / 0.45359237 is 2204.62262184877..., shown rounded up. Turned back into
            // kilograms, this text would give about 1e-11 more than 1000, which the exact
            // comparison below would catch. The x field shows 100 / 0.3048.
            QCOMPARE(editortest::fieldText(d, "pointmass"), QStringLiteral("2204.6226218488"));
            QCOMPARE(editortest::fieldText(d, "x"), QStringLiteral("328.0839895013123"));
            QCOMPARE(
                d->findChild<QLabel*>(QStringLiteral("pointmassu"))->text(), QStringLiteral("lb"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("zu"))->text(), QStringLiteral("ft"));
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, cloud);
        QVERIFY(!QTest::currentTestFailed());
        // Nothing was edited: the stored values stay, to the bit, and no step was made.
        QCOMPARE(cloud->getPointmass(), 1000.0);
        QCOMPARE(cloud->getCenter().x, 100.0);
        QCOMPARE(cloud->getSource(), file);
        QVERIFY(project.isSaved());
        QCOMPARE(project.undoStack()->count(), 0);
    }
};

// The widgets need the QApplication this macro creates. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCloudEditor)
#include "tst_cloudeditor.moc"
