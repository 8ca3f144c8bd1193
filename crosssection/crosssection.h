#pragma once

#include "crosssection/crosssectionscene.h"
#include "crosssection/drawprismtool.h"
#include "crosssection/sectionmapping.h"
#include "observation/misfit.h"
#include "project/profilerange.h"
#include "project/project.h"
#include "project/sectiongeometry.h"
#include "ui_crosssection.h"
#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class Project;
struct SectionDefinition;
class MassItem;
class ObservationSet;
class PolygonPrismItem;
class QAction;
class QMdiSubWindow;
class QPainter;

// A vertical section through the model along a line on the map, with the profile graph above: a
// view of the project and of one of its section definitions. It reads the definition and makes
// every change of it through the project, which announces it back.
class CrossSection : public QWidget
{
    Q_OBJECT
public:
    // A view of section, a definition of project; without one, the view has a section of its own
    // that the project keeps up to date but no project file stores.
    CrossSection(Project* project, SectionDefinition* section = nullptr, QWidget* parent = nullptr);
    ~CrossSection() override;

    Project* getProject() const { return project; }
    const SectionDefinition* definition() const { return sectiondefinition.get(); }
    // The mapping between the canvas's pixels and the section as it is now.
    SectionMapping mapping() const;

    // Window.
    void setWindow(QMdiSubWindow* w) { window = w; }
    QMdiSubWindow* getWindow() const { return window; }
    void closeWindow();
    QByteArray saveSplitter() const;
    void restoreSplitter(QByteArray state);

    // Observation set.
    void updateObservationSetCombo();
    ObservationSet* getObservationSet() const { return sectiondefinition->observationset; }
    int getObservationSetIndex() const;

    // End points (metres) and horizontal range.
    double getX1() const { return sectiondefinition->x1; }
    double getY1() const { return sectiondefinition->y1; }
    double getX2() const { return sectiondefinition->x2; }
    double getY2() const { return sectiondefinition->y2; }
    void setAutomaticCrossBounds(bool automatic);
    bool getAutomaticCrossBounds() const { return sectiondefinition->automaticcrossbounds; }
    // The controls show the definition as it is.
    void syncUI();
    double getXMin() const { return sectiondefinition->xmin; }
    double getXMax() const { return sectiondefinition->xmax; }
    void setRealZOffset(double v);
    double getRealZOffset() const { return sectiondefinition->realzoffset; }
    void scrollRealZOffset(int pixels);
    double getZTickInterval() const;

    // Looking around. The distance range on show, shared with the profile: [xmin, xmax] until the
    // user zooms or pans.
    double shownMin() const { return sectiondefinition->shownMin(); }
    double shownMax() const { return sectiondefinition->shownMax(); }
    bool isZoomed() const { return sectiondefinition->viewset; }
    // factor times closer (factor > 1 zooms in) about the canvas pixel p, which keeps the
    // distance and elevation under it.
    void zoomAt(QPointF p, double factor);
    // The view dragged by the pointer's move (pixels): what lay under it stays under it.
    void panBy(QPointF pixels);
    // Vertical over horizontal scale, about the middle of the canvas; 1 is true scale.
    void setExaggeration(double e);
    double getExaggeration() const { return sectiondefinition->exaggeration; }
    // The choices the canvas menu offers.
    static const std::vector<double>& exaggerationChoices();
    // How the canvas fills and labels the bodies ("Colour by", "Labels"), each a step.
    void setColouring(BodyColouring colouring);
    void setLabels(BodyLabels labels);

    // Profile y axis (m/s^2).
    void setYLow(double v);
    void setYHigh(double v);
    void setYTick0(double v);
    void setYTickInterval(double v);
    void setYAxisAutomatic(bool automatic);
    double getYLow() const { return sectiondefinition->ylow; }
    double getYHigh() const { return sectiondefinition->yhigh; }
    double getYTick0() const { return sectiondefinition->ytick0; }
    double getYTickInterval() const { return sectiondefinition->ytickinterval; }
    bool isYAxisAutomatic() const { return sectiondefinition->yaxisautomatic; }
    ProfileYAxis getYAxis() const;

    void updateCrossSection();

    // "Draw Prism": the canvas's tool that places a new prism's vertices (checkable, in the
    // canvas menu and the window's tool bar).
    QAction* drawPrismAction() const { return drawprismaction; }
    void setDrawPrismTool(bool on);
    bool isDrawPrismTool() const { return scene.tool() == &drawprism; }
    // A new prism with the outline (distance along the section, elevation; at least three
    // points), cut squarely by the section, added as one step; its editor then opens to name
    // it and set its density, inside the same step. Cancelling the editor keeps the prism as
    // drawn. Returns the prism, or null when none was made. A point that snapped to another
    // prism (snaps, one per point or none) is linked to it in the same step.
    PolygonPrismItem* addDrawnPrism(const std::vector<QPointF>& outline,
        const std::vector<CrossSectionScene::SnapTarget>& snaps = {});

    // The stations' distances along the section, kept by the project until the set, its points
    // or the line change.
    const std::vector<double>& projectObservationSet() const;

    // The pointer over the canvas, read out in the status bar: distance along
    // the section, elevation and map position in display units.
    static QString pointerText(double distance, double elevation, double x, double y);

    // Draws what the window shows, for a picture of the given size: the set's name, then the
    // profile and the canvas in the splitter's proportions (or the canvas alone), with axes,
    // names and legend, without editing aids.
    void paintPicture(QPainter& painter, bool bothpanes, QSize size);
    // Writes that picture; the format follows the file's suffix (png, jpg, tif, svg). False
    // when it cannot be written.
    bool writePicture(const QString& file, bool bothpanes, QSize size);
    // The size of the picture that shows the window's panes as they are.
    QSize shownPictureSize(bool bothpanes) const;
    static constexpr int picturetitle = 28;
    static constexpr int fitmargin = 20;

public slots:
    void setObservationSet(int index);
    void setX1(double v);
    void setY1(double v);
    void setX2(double v);
    void setY2(double v);
    void automaticCheck();
    void customCrossSectionMenuSlot(QPoint p);
    void sendThisVertexLeftSlot(int i);
    void sendThisVertexRightSlot(int i);
    void removeThisVertexSlot(int i);
    // The shared vertices under the menu's position leave their links, as one step.
    void unlinkVertexSlot();
    void addVertexHereSlot(int i);
    void saveCrossSectionImage();
    // "Save Picture...": both panes or the canvas alone, at the window's size or another, as
    // PNG, JPEG, TIFF or SVG.
    void savePictureSlot();
    void customProfileMenuSlot(QPoint p);
    void anchorProfileHere();
    void saveProfileImage();
    void openYAxisDialog();
    // "Fit All": the whole distance range, with the highest station (the ground without
    // stations) fitmargin pixels below the top of the plot.
    void fitAll();

signals:
    // The read-out of the pointer over the canvas; empty when it left the canvas.
    void pointerTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The user closes the window: the section leaves the project as an undoable step. One set
    // up by hand asks first while the project has unsaved changes.
    void closeEvent(QCloseEvent* event) override;

private:
    void saveImage(QWidget* pane, const QString& caption, const QString& failure);
    int canvasWidth() const;
    // One end point typed into its box (display units): the line with it, as a step.
    void setEnd(int coordinate, double v);
    // The box of x1, y1, x2 or y2 (0 to 3).
    NumberSpinBox* endBox(int coordinate) const;
    // A value typed into an end's box: the line with it, unless its ends would meet (the box is
    // marked instead).
    void typedEnd(int coordinate, double v);
    // A typed end the box or the window refused: the line as it was before the typing.
    void giveUpTypedEnd();
    // The ends (SI) before the values typed since the user last left a box or pressed Enter.
    std::array<double, 4> typedfrom {};
    bool typingends = false;
    // One value of the y axis, as a step.
    void setYValue(double ProfileYAxis::*value, double v);
    void setView(const SectionView& view);
    // The prism of vertex hit i of the last canvas menu; null when there is no such hit or the
    // prism has left the model.
    PolygonPrismItem* vertexHit(int i) const;
    void sendVertex(int i, double metres);
    // During a drag: the profile at display resolution, from the set's preview sums.
    void updatePreview();

    // Reacts to the project's signals, and stops.
    void connectProject();
    void disconnectProject();
    void sectionSetRestored(SectionDefinition* section);
    void sectionAboutToBeRemoved(SectionDefinition* section);
    // Whether the user still wants to close a section set up by hand.
    bool confirmClose();

    QPointer<Project> project;
    std::vector<QMetaObject::Connection> projectconnections;
    // Kept alive while the window exists, even after the project let go of it; changed only by
    // the project.
    std::shared_ptr<const SectionDefinition> sectiondefinition;
    QMdiSubWindow* window = nullptr;
    // Value-initialised so that nothing reads a wild pointer before the form is built.
    Ui_CrossSectionClass ui {};
    CrossSectionScene scene;
    QAction* savecrosssectionaction = nullptr;
    QAction* drawprismaction = nullptr;
    DrawPrismTool drawprism { this, &scene };
    QAction* anchorprofileaction = nullptr;
    QAction* saveprofileaction = nullptr;
    std::vector<PolygonPrismItem*> vertexprisms;
    std::vector<int> vertexindices;
    std::vector<PolygonPrismItem*> edgeprisms;
    std::vector<int> edgeindices;
    QPoint menuposition;
    int anchorindex = -1;
    // Chosen once per drag, for this set, line and width; empty between drags.
    sectiongeometry::PreviewRows previewrows;
    std::vector<double> previewkey;
    MisfitSample misfitsample;
    std::vector<double> modelledscratch;
};
