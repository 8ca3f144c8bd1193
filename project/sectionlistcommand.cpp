/*
 * Undo and redo both come down to put(), which moves the shared section into or out of the project
 * and does nothing when inmodel shows it is already where it should be.
 */
#include "project/sectionlistcommand.h"
#include "project/project.h"
#include "project/sectiondefinition.h"

SectionListCommand::SectionListCommand(Project* project, std::shared_ptr<SectionDefinition> section,
    Change change, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , section(std::move(section))
    , change(change)
    , inmodel(change == Remove)
{
}

void SectionListCommand::undo()
{
    put(change == Remove);
}

void SectionListCommand::redo()
{
    put(change == Insert);
}

void SectionListCommand::put(bool in)
{
    if (in == inmodel)
        return;
    Project::CommandScope scope(project);
    if (in) {
        project->insertSection(index, section);
    } else {
        // Must be read before the section is taken out, so that a later insertion puts it back in
        // its old place.
        index = project->indexOfSection(section.get());
        project->takeSection(section.get());
    }
    inmodel = in;
}
