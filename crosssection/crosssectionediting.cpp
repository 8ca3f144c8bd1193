/*
 * Builds the canvas's context menu and carries out the vertex edits chosen from it. Opening the
 * menu tests which prisms lie near the click and keeps the hits in parallel member lists; an
 * action passes its index in them to a slot, which finds the prism and its vertex or edge there.
 * Unlinking instead repeats the test at the stored position. The edits open a Project::BodyEdit
 * before touching a prism, while view choices go through the window's setters.
 */
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/logsink.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "project/project.h"
#include <QCursor>
#include <QMenu>
#include <QSignalMapper>
#include <algorithm>
#include <cmath>

// The canvas menu: editing prism vertices, the view, pictures.

namespace {

// Compares addresses without reading the prism, so a pointer kept from an earlier hit test may be
// asked about even after its body has gone.
bool isInModel(const Project* project, PolygonPrismItem* prism)
{
    if (!project || !prism)
        return false;
    const std::vector<MassItem*>& items = project->bodies();
    return std::find(items.begin(), items.end(), prism) != items.end();
}

// How far (metres across the strike) "Send this vertex far left/right" moves a vertex.
constexpr double farvertex = 10000;

}

void CrossSection::customCrossSectionMenuSlot(QPoint p)
{
    // The menu takes the mouse: a press that opened it never sees its release.
    scene.cancelPress();
    // Kept for the slots that run once an entry is chosen, when the pointer has moved away from
    // the spot clicked.
    menuposition = p;
    QMenu menu(QStringLiteral("Menu"), &scene);
    // The hit tests append to these lists, so old entries would shift the new ones out of step
    // with the returned distances.
    vertexprisms.clear();
    vertexindices.clear();
    edgeprisms.clear();
    edgeindices.clear();
    // Gives one entry per eligible prism, its nearest vertex however far away; the limits below
    // decide which are offered.
    const std::vector<int> vertexdistances = scene.checkForVertex(p, vertexprisms, vertexindices);
    const std::vector<int> edgedistances = scene.checkForEdge(p, edgeprisms, edgeindices);
    const int nearestvertex = vertexdistances.empty()
        ? 10000
        : *std::min_element(vertexdistances.begin(), vertexdistances.end());
    const int nearestedge = edgedistances.empty()
        ? 10000
        : *std::min_element(edgedistances.begin(), edgedistances.end());

    // Actions and mappers belong to this opening of the menu and go with it.
    auto addGroup
        = [&](const QString& text, const std::vector<PolygonPrismItem*>& prisms,
              const std::vector<int>& distances, int limit, void (CrossSection::*slot)(int)) {
              auto* mapper = new QSignalMapper(&menu);
              for (size_t h = 0; h < prisms.size(); ++h) {
                  auto* action = new QAction(
                      text + QLatin1Char('"') + prisms[h]->getName() + QLatin1String("\")"), &menu);
                  connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
                  // The index counts the skipped prisms too: with distances 12 and 3 only the
                  // second gets an entry, and it carries 1, its place in the hit lists.
                  mapper->setMapping(action, int(h));
                  // A prism keeps the fewest vertices that enclose an area.
                  if (slot == &CrossSection::removeThisVertexSlot)
                      action->setEnabled(prisms[h]->vertexCount() > DrawPrismTool::minimumvertices);
                  if (distances[h] <= limit)
                      menu.addAction(action);
              }
              connect(mapper, &QSignalMapper::mappedInt, this, slot, Qt::UniqueConnection);
          };
    // Vertices go before edges, since a click on a vertex is also on the edges that meet there.
    // Distances are whole pixels, so below 5 here matches the limit of 4: a vertex at 3 and an
    // edge at 0 offer the vertex entries, a vertex at 7 and an edge at 2 the edge entry.
    if (nearestvertex < 5) {
        addGroup(QStringLiteral("Remove this vertex ("), vertexprisms, vertexdistances, 4,
            &CrossSection::removeThisVertexSlot);
        addGroup(QStringLiteral("Send this vertex far left ("), vertexprisms, vertexdistances, 4,
            &CrossSection::sendThisVertexLeftSlot);
        addGroup(QStringLiteral("Send this vertex far right ("), vertexprisms, vertexdistances, 4,
            &CrossSection::sendThisVertexRightSlot);
        bool linked = false;
        for (size_t h = 0; h < vertexprisms.size(); ++h)
            linked = linked
                || (vertexdistances[h] <= 4 && vertexprisms[h]->isLinked(vertexindices[h]));
        if (linked) {
            QAction* unlink = menu.addAction(
                QStringLiteral("Unlink Vertex"), this, &CrossSection::unlinkVertexSlot);
            unlink->setObjectName(QStringLiteral("unlinkvertex"));
        }
    } else if (nearestedge < 10) {
        addGroup(QStringLiteral("Add vertex here ("), edgeprisms, edgedistances, 9,
            &CrossSection::addVertexHereSlot);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Fit All"), this, &CrossSection::fitAll);
    // This action belongs to the window; adding it does not hand it to the menu, so it outlives
    // this opening.
    menu.addAction(drawprismaction);
    QMenu* exaggeration = menu.addMenu(QStringLiteral("Vertical Exaggeration"));
    for (const double e : exaggerationChoices()) {
        QAction* a = exaggeration->addAction(
            QStringLiteral("%1:1").arg(e), this, [this, e]() { setExaggeration(e); });
        a->setCheckable(true);
        // An exact comparison: an exaggeration that is not among the choices leaves them all
        // unchecked.
        a->setChecked(e == getExaggeration());
    }
    QMenu* colouring = menu.addMenu(QStringLiteral("Colour by"));
    for (const auto& [text, choice] :
        { std::pair(QStringLiteral("Body Colour"), BodyColouring::BodyColour),
            std::pair(QStringLiteral("Density"), BodyColouring::Density) }) {
        // The choice is copied under a new name because a lambda cannot portably capture a
        // structured binding in C++17.
        QAction* a = colouring->addAction(text, this, [this, c = choice]() { setColouring(c); });
        a->setCheckable(true);
        a->setChecked(sectiondefinition->colouring == choice);
    }
    QMenu* labels = menu.addMenu(QStringLiteral("Labels"));
    for (const auto& [text, choice] : { std::pair(QStringLiteral("Name"), BodyLabels::Name),
             std::pair(QStringLiteral("Density"), BodyLabels::Density),
             std::pair(QStringLiteral("Name and Density"), BodyLabels::NameAndDensity) }) {
        QAction* a = labels->addAction(text, this, [this, l = choice]() { setLabels(l); });
        a->setCheckable(true);
        a->setChecked(sectiondefinition->labels == choice);
    }
    menu.addAction(savecrosssectionaction);
    menu.exec(QCursor::pos());
}

PolygonPrismItem* CrossSection::vertexHit(int i) const
{
    // The menu's event loop lets the model change while it is open, so membership is tested again
    // before the prism is used.
    if (i < 0 || i >= int(vertexprisms.size()) || !isInModel(project, vertexprisms[size_t(i)]))
        return nullptr;
    return vertexprisms[size_t(i)];
}

void CrossSection::removeThisVertexSlot(int i)
{
    PolygonPrismItem* prism = vertexHit(i);
    // Checked here as well as in the menu, because the slot is public and can be called without
    // it.
    if (prism && prism->vertexCount() > DrawPrismTool::minimumvertices) {
        Project::BodyEdit step(project, prism, QStringLiteral("Remove Vertex of %1"));
        prism->removeVertex(vertexindices[size_t(i)]);
    }
}

void CrossSection::unlinkVertexSlot()
{
    std::vector<PolygonPrismItem*> prisms;
    std::vector<int> indices;
    const std::vector<int> distances = scene.checkForVertex(menuposition, prisms, indices);
    // Stays open across the loop, so that the edits of the single prisms inside it make one step.
    Project::BodyEdit step(project, nullptr, QStringLiteral("Unlink Vertex"));
    for (size_t h = 0; h < prisms.size(); ++h) {
        if (distances[h] <= 4 && isInModel(project, prisms[h])) {
            Project::BodyEdit one(project, prisms[h], QString());
            prisms[h]->unlinkVertex(indices[h]);
        }
    }
}

void CrossSection::sendVertex(int i, double metres)
{
    PolygonPrismItem* prism = vertexHit(i);
    if (!prism)
        return;
    const int k = vertexindices[size_t(i)];
    // The prism may have lost vertices since the hit test.
    if (k < 0 || k >= prism->vertexCount())
        return;
    const Point v = prism->vertexList()[size_t(k)];
    Project::BodyEdit step(project, prism, QStringLiteral("Push Vertex of %1"));
    // The sign turns a shift along the canvas into one across the strike: where that axis runs
    // against the section, sending a vertex at 50 left gives 50 + 10000 = 10050. Its depth stays.
    prism->setVertex(k, v.x + scene.acrossStrikeSign(prism) * metres, v.y);
}

void CrossSection::sendThisVertexLeftSlot(int i)
{
    sendVertex(i, -farvertex);
}

void CrossSection::sendThisVertexRightSlot(int i)
{
    sendVertex(i, farvertex);
}

void CrossSection::addVertexHereSlot(int i)
{
    if (i < 0 || i >= int(edgeprisms.size()) || !isInModel(project, edgeprisms[size_t(i)]))
        return;
    PolygonPrismItem* prism = edgeprisms[size_t(i)];
    // Turns the click into the prism's own coordinates, relative to its centre; on an edge that
    // runs to infinity the point is put at the edge's depth.
    const QPointF uv = scene.insertedVertex(prism, edgeindices[size_t(i)], menuposition);
    Project::BodyEdit step(project, prism, QStringLiteral("Insert Vertex in %1"));
    // Edge k joins vertex k to the next, so the new vertex becomes k + 1.
    prism->insertVertex(edgeindices[size_t(i)], uv.x(), uv.y());
}
