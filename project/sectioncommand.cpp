#include "project/sectioncommand.h"
#include "project/project.h"

SectionCommand::SectionCommand(Project* project, std::shared_ptr<SectionDefinition> section,
    const SectionDefinition& before, const SectionDefinition& after, Kind kind, const QString& text,
    bool joins)
    : QUndoCommand(text)
    , project(project)
    , section(std::move(section))
    , before(before)
    , after(after)
    , kind(kind)
    , joins(joins)
{
}

void SectionCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    done = false;
    Project::CommandScope scope(project);
    project->applySection(section.get(), before);
}

void SectionCommand::redo()
{
    if (isObsolete())
        return;
    if (done)
        return;
    done = true;
    Project::CommandScope scope(project);
    project->applySection(section.get(), after);
}

int SectionCommand::id() const
{
    // Apart from the other commands' ids; one per kind, so that only like changes join.
    return joins ? 100 + int(kind) : -1;
}

bool SectionCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const SectionCommand*>(other);
    if (!next->joins || next->section != section || next->kind != kind)
        return false;
    after = next->after;
    // Back where it started: the step goes.
    if (after == before)
        setObsolete(true);
    return true;
}
