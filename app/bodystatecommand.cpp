/*
 * Undoes and redoes edits of bodies by copies of their whole state. addBody() has to run before
 * the edit, as it clones the state to go back to; takeAfter() runs after the edit, clones the new
 * state and tells whether anything differs. undo() and redo() meet in apply(), which assigns the
 * matching copy onto the live body. The body objects themselves stay the same, so they must still
 * exist whenever the command is applied.
 */
#include "app/bodystatecommand.h"
#include "app/mainwindow.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include <cmath>

namespace {

// Equal numbers, or both not a number: a NaN read from somewhere is still the same state.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const Point& a, const Point& b)
{
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

bool same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

// The copy assignment of the kind: every member, the cached derived values included.
template <class Kind> void assign(MassItem* body, const MassItem* state)
{
    *static_cast<Kind*>(body) = *static_cast<const Kind*>(state);
}

}

BodyStateCommand::BodyStateCommand(MainWindow* window, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , window(window)
{
}

BodyStateCommand::BodyStateCommand(
    MainWindow* window, const QList<MassItem*>& bodies, const QString& text, QUndoCommand* parent)
    : BodyStateCommand(window, text, parent)
{
    for (MassItem* body : bodies)
        addBody(body);
}

BodyStateCommand::~BodyStateCommand() = default;

void BodyStateCommand::addBody(MassItem* body)
{
    if (!body)
        return;
    // The first copy stays: a body added again once its edit has begun would otherwise gain a
    // second entry with a wrong earlier state.
    for (const Entry& e : entries)
        if (e.body == body)
            return;
    // A copy that still names the window: assigning it back must not detach the body.
    entries.push_back({ body, std::unique_ptr<MassItem>(body->clone()), nullptr });
}

bool BodyStateCommand::takeAfter()
{
    bool changed = false;
    for (Entry& e : entries) {
        e.after.reset(e.body->clone());
        // The loop runs on after the first difference, because each entry needs its after copy;
        // only the comparison is skipped then.
        changed = changed || !sameState(e.before.get(), e.after.get());
    }
    // The edit is already in the bodies, so the redo() that QUndoStack::push() makes at once must
    // do nothing.
    done = true;
    return changed;
}

void BodyStateCommand::undo()
{
    apply(false);
}

void BodyStateCommand::redo()
{
    if (done) {
        done = false;
        return;
    }
    apply(true);
}

void BodyStateCommand::apply(bool after)
{
    MainWindow::CommandScope scope(window);
    for (Entry& e : entries) {
        const MassItem* state = after ? e.after.get() : e.before.get();
        // There is no after copy until takeAfter() has run. A body already in the wanted state is
        // passed over, which saves its notification and the recomputation that follows.
        if (!state || sameState(e.body, const_cast<MassItem*>(state)))
            continue;
        copyState(e.body, state);
        // One notification recomputes the body's columns, the offset and every view.
        e.body->effectChanged();
    }
}

bool BodyStateCommand::sameState(MassItem* a, MassItem* b)
{
    // The kinds are compared first because the casts below rely on both bodies being of the same
    // kind.
    if (a->kind() != b->kind() || a->getName() != b->getName()
        || !same(a->getDensity(), b->getDensity()) || a->isActive() != b->isActive()
        || a->isVisible() != b->isVisible() || a->getColor() != b->getColor()
        || !same(a->getCenter(), b->getCenter()))
        return false;
    switch (a->kind()) {
    case BodyKind::Sphere:
        return same(
            static_cast<SphereItem*>(a)->getRadius(), static_cast<SphereItem*>(b)->getRadius());
    case BodyKind::Cylinder: {
        const auto* ca = static_cast<CylinderItem*>(a);
        const auto* cb = static_cast<CylinderItem*>(b);
        return same(ca->getRadius(), cb->getRadius()) && same(ca->getAzimuth(), cb->getAzimuth());
    }
    case BodyKind::PolygonPrism: {
        const auto* pa = static_cast<PolygonPrismItem*>(a);
        const auto* pb = static_cast<PolygonPrismItem*>(b);
        return same(pa->getAzimuth(), pb->getAzimuth()) && same(pa->vertexList(), pb->vertexList());
    }
    case BodyKind::Cloud: {
        const auto* ca = static_cast<CloudItem*>(a);
        const auto* cb = static_cast<CloudItem*>(b);
        // The point list is compared last, so a long cloud is walked only when the cheaper fields
        // agree.
        return same(ca->getPointmass(), cb->getPointmass()) && ca->getSource() == cb->getSource()
            && ca->getDistanceUnit() == cb->getDistanceUnit() && ca->isMissing() == cb->isMissing()
            && same(ca->pointList(), cb->pointList());
    }
    }
    return false;
}

// The assignment has to run on the concrete type: through MassItem it would leave out the radius,
// the vertices or the points. Body and state must be of the same kind, since assign() casts both
// without a check.
void BodyStateCommand::copyState(MassItem* body, const MassItem* state)
{
    switch (body->kind()) {
    case BodyKind::Sphere:
        assign<SphereItem>(body, state);
        break;
    case BodyKind::Cylinder:
        assign<CylinderItem>(body, state);
        break;
    case BodyKind::PolygonPrism:
        assign<PolygonPrismItem>(body, state);
        break;
    case BodyKind::Cloud:
        assign<CloudItem>(body, state);
        break;
    }
}
