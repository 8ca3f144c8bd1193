#include "crosssection/crosssection.h"
#include "model/polygonprismitem.h"

// Mouse editing of the canvas: moving and resizing bodies and editing prism vertices.

void CrossSection::updateMassItemFromPosition(int, QPointF) { }

void CrossSection::updateMassItemFromRadius(int, double) { }

void CrossSection::updateVertexFromPostion(PolygonPrismItem*, int, QPointF) { }

void CrossSection::customCrossSectionMenuSlot(QPoint p)
{
    menuposition = p;
}

void CrossSection::removeThisVertexSlot(int) { }

void CrossSection::sendThisVertexLeftSlot(int) { }

void CrossSection::sendThisVertexRightSlot(int) { }

void CrossSection::addVertexHereSlot(int) { }
