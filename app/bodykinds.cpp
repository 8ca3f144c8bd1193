/*
 * Keeps one table that ties each body kind to its resource path, its name, and the functions that
 * create and edit such a body. The templates give every kind's functions the same signature, so
 * callers can work through an entry without knowing the concrete classes.
 */
#include "app/bodykinds.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/editsphereitemui.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "project/project.h"
#include <memory>
#include <type_traits>

namespace {

template <class Item> MassItem* create(Project* project)
{
    return new Item(project);
}

// The cast to Item is unchecked: body must be of the kind whose entry this function was taken
// from. True only when the dialog was accepted.
template <class Item, class Editor> bool edit(QWidget* parent, MassItem* body, Project* project)
{
    // The editors that place a body among the others are given the project; the sphere's needs
    // nothing of them.
    std::unique_ptr<Editor> dialog;
    // Decided at compile time, as the branch not taken would not compile for that editor.
    if constexpr (std::is_constructible_v<Editor, QWidget*, Item*, Project*>)
        dialog = std::make_unique<Editor>(parent, static_cast<Item*>(body), project);
    else
        dialog = std::make_unique<Editor>(parent, static_cast<Item*>(body));
    dialog->setModal(true);
    return dialog->exec() == QDialog::Accepted;
}

}

namespace bodykinds {

// Built on the first call and never changed afterwards, so the pointers find() gives out stay
// valid.
const std::vector<KindEntry>& entries()
{
    static const std::vector<KindEntry> table = {
        { BodyKind::Sphere, ":/sphere24.1", "createSphere", &create<SphereItem>,
            &edit<SphereItem, EditSphereItemUI> },
        { BodyKind::Cylinder, ":/cylinder24.1", "createCylinder", &create<CylinderItem>,
            &edit<CylinderItem, EditCylinderItemUI> },
        { BodyKind::PolygonPrism, ":/prism24.1", "createPolygonPrism", &create<PolygonPrismItem>,
            &edit<PolygonPrismItem, EditPolygonPrismItemUI> },
        { BodyKind::Cloud, ":/cloud24.1", "createCloud", &create<CloudItem>,
            &edit<CloudItem, EditCloudItemUI> },
    };
    return table;
}

// Null for a kind without an entry, so a new kind needs its row in the table first.
const KindEntry* find(BodyKind kind)
{
    for (const KindEntry& e : entries())
        if (e.kind == kind)
            return &e;
    return nullptr;
}

QString addText(BodyKind kind)
{
    return QStringLiteral("Add ") + bodyKindLabel(kind);
}

}
