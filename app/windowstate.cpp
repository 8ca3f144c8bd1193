#include "app/windowstate.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/logsink.h"
#include <QMdiSubWindow>
#include <QSplitter>

// Qt would believe whatever counts and sizes the state holds; it only gets one that fits.
void restoreSplitterChecked(CrossSection* cs, const QByteArray& state, int i)
{
    const auto* splitter = cs->findChild<QSplitter*>(QStringLiteral("splitter"));
    const QString problem = splitter ? splitterStateProblem(state, splitter->count())
                                     : QStringLiteral("the window has no splitter");
    if (problem.isEmpty())
        cs->restoreSplitter(state);
    else
        logline(QStringLiteral("Window state: the splitter state of cross section %1 is not "
                               "restored: %2.")
                    .arg(i)
                    .arg(problem));
}

WindowState savedWindowState(const MainWindow& w)
{
    WindowState state;
    state.size = w.size();
    state.pos = w.pos();
    state.state = w.saveState(0);
    for (const CrossSection* cs : w.crossSections()) {
        SectionWindowState section;
        if (cs->getWindow())
            section.geometry = cs->getWindow()->saveGeometry();
        section.splitterstate = cs->saveSplitter();
        state.sections.push_back(section);
    }
    return state;
}
