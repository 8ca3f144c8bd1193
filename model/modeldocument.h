#pragma once

#include <vector>

class MassItem;

// The document as the bodies and the observation sets see it: the body list and the offset that
// the sets are computed with, and where a body reports a change of itself.
class ModelDocument
{
public:
    virtual const std::vector<MassItem*>& bodies() const = 0;
    // The offset in use, m/s^2.
    virtual double gravityOffset() const = 0;
    // The body's effect changed (geometry, density, a switch): its columns are recomputed.
    virtual void massItemChanged(MassItem* item) = 0;
    // Only its name or colour changed: the views redraw.
    virtual void massItemNameChanged(MassItem* item) = 0;
    // A body is about to change because another one that shares a vertex with it changed: a
    // step being recorded keeps it as it is now, so that undoing gives both back together.
    virtual void massItemAboutToChange(MassItem* item) { (void)item; }

protected:
    ~ModelDocument() = default;
};
