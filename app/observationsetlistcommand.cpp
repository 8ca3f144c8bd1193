/*
 * Puts an observation set into the model or takes it out as one undoable step. Both directions go
 * through put(), which records the surroundings of the set when it leaves and restores them when
 * it returns. For an insertion the set is already in place when the command is pushed, so the
 * first redo() only clears done.
 */
#include "app/observationsetlistcommand.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "observation/observationset.h"
#include <algorithm>

ObservationSetListCommand::ObservationSetListCommand(
    MainWindow* window, ObservationSet* set, Change change, const QString& text)
    : QUndoCommand(text)
    , window(window)
    , set(set)
    , change(change)
    , done(change == Insert)
{
}

// A set outside the model belongs to this command and dies with it; one inside must be left alone.
ObservationSetListCommand::~ObservationSetListCommand()
{
    if (!inmodel)
        delete set;
}

void ObservationSetListCommand::undo()
{
    put(change == Remove);
}

void ObservationSetListCommand::redo()
{
    if (done) {
        done = false;
        return;
    }
    put(change == Insert);
}

void ObservationSetListCommand::put(bool in)
{
    if (in == inmodel)
        return;
    MainWindow::CommandScope scope(window);
    if (in) {
        // The set goes in before the settings are applied, because they may name it as their
        // anchor.
        window->insertObservationSet(index, row, set);
        window->applyOffsetSettings(with);
        // The sections that showed the set show it again; a closed one is gone for good.
        for (const QPointer<CrossSection>& section : sections)
            if (section)
                section->setObservationSet(index + 1);
        if (table)
            window->openObservationSetTableFor(set);
    } else {
        // Position, settings, table and sections are read while the set is still in the model,
        // since taking it out changes them.
        const std::vector<ObservationSet*> sets = window->observationSets();
        index = int(std::find(sets.begin(), sets.end(), set) - sets.begin());
        row = window->observationSetRow(set);
        with = window->offsetSettings();
        without = with;
        if (without.anchorset == set) {
            without.type = MainWindow::BESTFIT;
            without.anchorset = nullptr;
        }
        table = set->getTable() != nullptr;
        sections.clear();
        for (CrossSection* section : window->crossSections())
            if (section->getObservationSet() == set)
                sections.append(section);
        window->takeObservationSet(set);
        window->applyOffsetSettings(without);
    }
    inmodel = in;
}
