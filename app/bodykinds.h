#pragma once

#include "model/bodykind.h"
#include <QString>
#include <vector>

class MassItem;
class Project;
class QWidget;

// What the main window offers for each kind of body, in the order of the tool bar: its picture,
// its button in the "Create Mass Item" chooser, a new body and the editor that sets one up. The
// kind's names come from the names table of the model.
namespace bodykinds {

struct KindEntry
{
    BodyKind kind;
    // The resource of the tool bar's icon.
    const char* icon;
    // The object name of the kind's button in the chooser's form.
    const char* chooserbutton;
    // A new body that names project as its document but is not in its list yet; the caller
    // owns it.
    MassItem* (*create)(Project* project);
    // Runs the kind's editor on body (of this kind), modal over parent; true when accepted.
    bool (*edit)(QWidget* parent, MassItem* body, Project* project);
};

const std::vector<KindEntry>& entries();
// The entry of kind, or null for a kind the table lacks.
const KindEntry* find(BodyKind kind);
// The text of the kind's tool bar button ("Add Polygon Prism").
QString addText(BodyKind kind);

}
