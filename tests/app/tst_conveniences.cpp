#include "app/mainwindow.h"
#include "app/massindexmodel.h"
#include "app/projectlock.h"
#include "app/recentprojects.h"
#include "model/sphereitem.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

// What users expect of any document program: opening from the command line, recent projects,
// the usual keys, and new bodies that can be told apart.
class TestConveniences : public QObject
{
    Q_OBJECT

    // The user's settings go to a folder of the test's own.
    QTemporaryDir settings;
    QString startdir;

    static SphereItem* sphere(MainWindow& mw, const char* name)
    {
        auto* s = new SphereItem(mw.project());
        s->setName(QString::fromLatin1(name));
        s->setRadius(10);
        s->setCenter(Point(0, 0, -50));
        mw.project()->addMassItem(s);
        return s;
    }

    // Saves an empty project under dir and returns its path.
    static QString emptyProject(const QString& dir, const QString& name)
    {
        MainWindow w;
        const QString file = QDir(dir).filePath(name);
        return w.saveToFile(file) ? file : QString();
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        startdir = QDir::currentPath();
    }
    void init() { QSettings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane")).clear(); }
    void cleanup() { QDir::setCurrent(startdir); }

    // "tolvane file.gravproj" opens the project, a relative name in the folder the program
    // started in; without an argument nothing is opened.
    void argumentOpensTheProject()
    {
        QTemporaryDir dir;
        const QString file = emptyProject(dir.path(), QStringLiteral("model.gravproj"));
        QVERIFY(!file.isEmpty());
        QDir::setCurrent(dir.path());
        MainWindow mw;
        mw.openArguments({ QStringLiteral("tolvane") });
        QCOMPARE(mw.project()->path(), QString());
        mw.openArguments({ QStringLiteral("tolvane"), QStringLiteral("model.gravproj") });
        QCOMPARE(QFileInfo(mw.project()->path()).canonicalFilePath(),
            QFileInfo(file).canonicalFilePath());
        QCOMPARE(mw.windowTitle(), QStringLiteral("Tolvane: ") + mw.project()->path());
        QCOMPARE(RecentProjects::list(), QStringList { QFileInfo(file).absoluteFilePath() });
    }

    // "File > Open Recent" lists the last eight projects opened, newest first, and opens one.
    void openRecentKeepsTheLastEight()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 9; ++i)
            files << emptyProject(dir.path(), QStringLiteral("p%1.gravproj").arg(i));
        MainWindow mw;
        QMenu* recent = mw.findChild<QMenu*>(QStringLiteral("recentmenu"));
        QVERIFY(recent);
        QCOMPARE(recent->title(), QStringLiteral("Open &Recent"));
        emit recent->aboutToShow();
        QVERIFY(!recent->isEnabled());
        for (const QString& f : files)
            mw.openArguments({ QStringLiteral("tolvane"), f });
        // Opening one again moves it to the top, without a second entry.
        mw.openArguments({ QStringLiteral("tolvane"), files[3] });
        QStringList expected { files[3], files[8], files[7], files[6], files[5], files[4], files[2],
            files[1] };
        QCOMPARE(RecentProjects::list(), expected);

        emit recent->aboutToShow();
        QVERIFY(recent->isEnabled());
        QStringList texts;
        for (QAction* a : recent->actions())
            texts << a->text();
        QCOMPARE(texts,
            (QStringList { "&1 p3.gravproj", "&2 p8.gravproj", "&3 p7.gravproj", "&4 p6.gravproj",
                "&5 p5.gravproj", "&6 p4.gravproj", "&7 p2.gravproj", "&8 p1.gravproj" }));
        recent->actions()[6]->trigger();
        QCOMPARE(mw.project()->path(), files[2]);
        QCOMPARE(RecentProjects::list().first(), files[2]);
    }

    // Ctrl+Y redoes as well as the platform's redo keys.
    void ctrlYRedoes()
    {
        MainWindow mw;
        mw.show();
        QVERIFY(QTest::qWaitForWindowActive(&mw));
        QAction* redo = testsupport::menuAction(mw, "&Edit", "&Redo");
        QVERIFY(redo);
        QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
        QVERIFY(redo->shortcuts().contains(QKeySequence(QKeySequence::Redo)));
        sphere(mw, "S");
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.removeMassItemSlot();
        mw.undoStack()->undo();
        QCOMPARE(int(mw.project()->bodies().size()), 1);
        QCOMPARE(mw.undoStack()->index(), 0);
        // The key as the user presses it, on the window.
        QTest::keyClick(&mw, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(mw.project()->bodies().empty());
        QCOMPARE(mw.undoStack()->index(), 1);
        QVERIFY(!mw.undoStack()->canRedo());
    }

    // Delete in the Mass Index removes the selected body, as one step.
    void deleteRemovesTheSelectedBody()
    {
        MainWindow mw;
        mw.show();
        QVERIFY(QTest::qWaitForWindowActive(&mw));
        SphereItem* a = sphere(mw, "A");
        sphere(mw, "B");
        QListView* view = testsupport::massIndexView(mw);
        view->setCurrentIndex(testsupport::massIndexModel(mw)->index(1));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(mw.project()->bodies(), std::vector<MassItem*> { a });
        QCOMPARE(mw.undoStack()->count(), 1);
        QCOMPARE(mw.undoStack()->undoText(), QStringLiteral("Remove B"));
        mw.undoStack()->undo();
        QCOMPARE(int(mw.project()->bodies().size()), 2);
    }

    // A project open in one window warns a second one that opens it, through a lock file beside
    // the project; the warning can be declined or passed.
    void secondInstanceIsWarned()
    {
        QTemporaryDir dir;
        const QString file = emptyProject(dir.path(), QStringLiteral("shared.gravproj"));
        const QString lock = ProjectLock::lockFilePath(file);
        QCOMPARE(QFileInfo(lock).dir().absolutePath(), QFileInfo(file).dir().absolutePath());
        auto first = std::make_unique<MainWindow>();
        first->openArguments({ QStringLiteral("tolvane"), file });
        QCOMPARE(first->project()->path(), file);
        QVERIFY(QFileInfo::exists(lock));

        MainWindow second;
        QString warning;
        testsupport::answerModal([&warning](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->objectName(), QStringLiteral("projectlockbox"));
            warning = box->text();
            box->button(QMessageBox::Cancel)->click();
        });
        second.openArguments({ QStringLiteral("tolvane"), file });
        QVERIFY2(
            warning.contains(QStringLiteral("is open in another Tolvane")), qPrintable(warning));
        QCOMPARE(second.project()->path(), QString());

        testsupport::answerModal([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            box->button(QMessageBox::Open)->click();
        });
        second.openArguments({ QStringLiteral("tolvane"), file });
        QCOMPARE(second.project()->path(), file);

        // The lock goes with the window that holds it.
        first.reset();
        QVERIFY(!QFileInfo::exists(lock));
    }

    // The empty work area of a new window offers the example project, Open... and the recent
    // projects; it goes once a project is open.
    void emptyWorkAreaOffersProjects()
    {
        QTemporaryDir dir;
        const QString file = emptyProject(dir.path(), QStringLiteral("recent.gravproj"));
        {
            MainWindow opener;
            opener.openArguments({ QStringLiteral("tolvane"), file });
        }
        MainWindow mw;
        mw.resize(1000, 700);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QWidget* welcome = mw.findChild<QWidget*>(QStringLiteral("welcome"));
        QVERIFY(welcome);
        QVERIFY(welcome->isVisible());
        auto* example = welcome->findChild<QPushButton*>(QStringLiteral("openexample"));
        auto* open = welcome->findChild<QPushButton*>(QStringLiteral("openproject"));
        auto* recent = welcome->findChild<QPushButton*>(QStringLiteral("recent0"));
        QVERIFY(example && open && recent);
        QCOMPARE(example->text(), QStringLiteral("Open the example project"));
        QCOMPARE(open->text(), QStringLiteral("Open..."));
        QCOMPARE(recent->text(), QStringLiteral("recent.gravproj"));
        QVERIFY(example->isEnabled());
        // Within the work area, where the user looks.
        QVERIFY(testsupport::workspace(mw)->viewport()->rect().contains(welcome->geometry()));

        example->click();
        QCOMPARE(QFileInfo(mw.project()->path()).fileName(), QStringLiteral("channel.gravproj"));
        QVERIFY(!mw.project()->bodies().empty());
        QVERIFY(!welcome->isVisible());
    }

    // The start page lists the recent projects that can be opened, two of the same name with
    // the folders that tell them apart; a project removed since is not offered.
    void startPageTellsProjectsApart()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(
            root.mkpath(QStringLiteral("north/2024")) && root.mkpath(QStringLiteral("south/2024")));
        const QString north = emptyProject(
            root.filePath(QStringLiteral("north/2024")), QStringLiteral("survey.gravproj"));
        const QString south = emptyProject(
            root.filePath(QStringLiteral("south/2024")), QStringLiteral("survey.gravproj"));
        const QString gone = emptyProject(dir.path(), QStringLiteral("old.gravproj"));
        QVERIFY(!north.isEmpty() && !south.isEmpty() && !gone.isEmpty());
        for (const QString& f : { gone, north, south })
            RecentProjects::remember(f);
        QVERIFY(QFile::remove(gone));
        MainWindow mw;
        mw.resize(1000, 700);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QWidget* welcome = mw.findChild<QWidget*>(QStringLiteral("welcome"));
        QVERIFY(welcome && welcome->isVisible());
        QStringList texts;
        for (int i = 0; i < 3; ++i) {
            if (auto* b = welcome->findChild<QPushButton*>(QStringLiteral("recent%1").arg(i)))
                texts << b->text();
        }
        QCOMPARE(texts,
            (QStringList { "survey.gravproj (south/2024)", "survey.gravproj (north/2024)" }));
        welcome->findChild<QPushButton*>(QStringLiteral("recent1"))->click();
        QCOMPARE(mw.project()->path(), north);
    }

    // New bodies take colours of the palette that no body has yet.
    void newBodiesGetDistinctColours()
    {
        MainWindow mw;
        QList<QColor> colours;
        for (const char* name : { "one", "two", "three" }) {
            testsupport::answerModal([name](QWidget* d) {
                d->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QLatin1String(name));
                d->findChild<QLineEdit*>(QStringLiteral("radius"))->setText(QStringLiteral("5"));
                testsupport::clickButton(d, "applybutton");
            });
            testsupport::clickToolBarButton(mw, "Add Sphere");
            QVERIFY(!QTest::currentTestFailed());
            colours << mw.project()->bodies().back()->getColor();
        }
        QCOMPARE(colours,
            (QList<QColor> {
                QColor(0xCC, 0x66, 0x77), QColor(0x33, 0x22, 0x88), QColor(0xDD, 0xCC, 0x77) }));
        // A colour freed by a removed body is given again.
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(1));
        mw.removeMassItemSlot();
        testsupport::answerModal([](QWidget* d) {
            d->findChild<QLineEdit*>(QStringLiteral("radius"))->setText(QStringLiteral("5"));
            testsupport::clickButton(d, "applybutton");
        });
        testsupport::clickToolBarButton(mw, "Add Sphere");
        QCOMPARE(mw.project()->bodies().back()->getColor(), QColor(0x33, 0x22, 0x88));
    }
};

QTEST_MAIN(TestConveniences)
#include "tst_conveniences.moc"
