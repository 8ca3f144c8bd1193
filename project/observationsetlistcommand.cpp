#include "project/observationsetlistcommand.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <algorithm>

ObservationSetListCommand::ObservationSetListCommand(
    Project* project, ObservationSet* set, Change change, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , set(set)
    , change(change)
    , done(change == Insert)
{
}

ObservationSetListCommand::~ObservationSetListCommand()
{
    if (!inmodel)
        delete set;
}

void ObservationSetListCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    put(change == Remove);
}

void ObservationSetListCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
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
    Project::CommandScope scope(project);
    if (in) {
        project->insertObservationSet(index, set);
        project->applyOffsetSettings(with);
        // The sections that showed the set show it again; a closed one is gone for good.
        for (const std::weak_ptr<SectionDefinition>& section : sections)
            if (const auto s = section.lock())
                project->restoreSectionSet(s.get(), set);
    } else {
        index = project->indexOfObservationSet(set);
        with = project->offsetSettings();
        without = with;
        if (without.anchorset == set) {
            without.type = Project::BESTFIT;
            without.anchorset = nullptr;
        }
        sections.clear();
        for (const auto& section : project->sections())
            if (section->observationset == set)
                sections.push_back(section);
        project->takeObservationSet(set);
        project->applyOffsetSettings(without);
    }
    inmodel = in;
}

const ObservationSet* ObservationSetListCommand::heldSet() const
{
    return inmodel ? nullptr : set;
}

void ObservationSetListCommand::drop()
{
    if (!inmodel)
        delete set;
    set = nullptr;
    inmodel = true;
    setObsolete(true);
}
