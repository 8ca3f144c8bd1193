#pragma once

#include "crosssection/crosssectionscene.h"
#include "crosssection/profilerange.h"
#include "observation/misfit.h"
#include "project/project.h"
#include "ui_crosssection.h"
#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstdint>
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
// view of the project and of one of its section definitions, whose settings it reads and writes.
// It is the one place that projects map positions onto the section and maps section coordinates
// to canvas pixels.
class CrossSection : public QWidget
{
    Q_OBJECT
public:
    // A view of section, a definition of project; without one, the view keeps settings of its own
    // that no project file stores.
    CrossSection(Project* project, SectionDefinition* section = nullptr, QWidget* parent = nullptr);
    ~CrossSection() override;

    Project* getProject() const { return project; }
    SectionDefinition* definition() const { return sectiondefinition.get(); }

    // Window.
    void setWindow(QMdiSubWindow* w) { window = w; }
    QMdiSubWindow* getWindow() const { return window; }
    void closeWindow();
    QByteArray saveSplitter() const;
    void restoreSplitter(QByteArray state);

    // Observation set.
    void updateObservationSetCombo();
    void clearObservationSet(ObservationSet* set);
    ObservationSet* getObservationSet() const { return observationset; }
    int getObservationSetIndex() const;

    // End points (metres) and horizontal range.
    double getX1() const { return x1; }
    double getY1() const { return y1; }
    double getX2() const { return x2; }
    double getY2() const { return y2; }
    void automaticCrossBoundaries();
    void setAutomaticCrossBounds(bool automatic);
    bool getAutomaticCrossBounds() const { return automaticcrossbounds; }
    void pushUnitUpdate();
    void syncUI();
    void setXMin(double v);
    void setXMax(double v);
    double getXMin() const { return xmin; }
    double getXMax() const { return xmax; }
    void setRealZOffset(double v);
    double getRealZOffset() const { return realzoffset; }
    void scrollRealZOffset(int pixels);
    double getZTickInterval() const;

    // Looking around. The distance range on show, shared with the profile: [xmin, xmax] until the
    // user zooms or pans.
    double shownMin() const;
    double shownMax() const;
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

    // Profile y axis (m/s^2).
    void setYLow(double v);
    void setYHigh(double v);
    void setYTick0(double v);
    void setYTickInterval(double v);
    void setYAxisAutomatic(bool automatic);
    double getYLow() const { return ylow; }
    double getYHigh() const { return yhigh; }
    double getYTick0() const { return ytick0; }
    double getYTickInterval() const { return ytickinterval; }
    bool isYAxisAutomatic() const { return yaxisautomatic; }
    ProfileYAxis getYAxis() const { return { yaxisautomatic, ylow, yhigh, ytick0, ytickinterval }; }
    void automaticYBoundaries();

    void updateCrossSection();

    // Projection and mapping, for the canvas and its editing.
    double projectOntoCrossSection(double x, double y) const;
    // Kept until the set, its points or the line change.
    const std::vector<double>& projectObservationSet() const;
    double getSectionLength() const;
    QPointF getCrossSectionPoint(double x, double z) const;
    QPointF getRealXZfromCrossSectionPoint(QPointF p) const;
    double realToPixel(double metres) const;
    double pixelToReal(double pixels) const;
    // The same for vertical lengths, exaggerated.
    double verticalToPixel(double metres) const;
    double pixelToVertical(double pixels) const;
    QList<double> getMargins() const;
    QVector<QLineF> linesFromPoints(std::vector<double> xs, std::vector<double> zs) const;

    // The pointer over the canvas, read out in the status bar: distance along
    // the section, elevation and map position in display units; a point off the canvas clears it.
    void showPointer(QPoint p);
    static QString pointerText(double distance, double elevation, double x, double y);
    // The map position (metres) of a distance along the section line.
    QPointF mapPointAt(double distance) const;

    // Mouse editing from the canvas. Each change is an undoable step of the project; a
    // press and its release on the canvas make one step of all the changes between them.
    void updateMassItemFromPosition(int i, QPointF p);
    void updateMassItemFromRadius(int i, double d);
    void updateVertexFromPostion(PolygonPrismItem* prism, int k, QPointF p);
    // A press on the canvas opens an interactive edit of the model and its end closes it; at
    // most one is open per window, whatever order presses and releases come in.
    void beginCanvasEdit();
    void endCanvasEdit();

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

    // The arithmetic behind the members above, callable with plain numbers.
    // Distance along the line (x1, y1)-(x2, y2) of (x, y), in single precision as drawn; 0 for
    // a line of zero length, which has no direction.
    static double projectPoint(double x1, double y1, double x2, double y2, double x, double y);
    // Canvas pixel of section coordinates (x, z) for a canvas of the given width, elevations
    // exaggerated e times.
    static QPointF sectionToPixel(
        double x, double z, double xmin, double xmax, double realzoffset, int width, double e = 1);
    static QPointF pixelToSection(
        QPointF p, double xmin, double xmax, double realzoffset, int width, double e = 1);
    // Pixels per metre; the plot width is kept at one pixel at least and a degenerate range
    // counts as one metre, so the scale is always finite and positive.
    static double pixelsPerMetre(double xmin, double xmax, int width);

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
    // The window redrew from its settings (its line may have moved).
    void updated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The user closes the window: the section leaves the project as an undoable step. One set
    // up by hand asks first while the project has unsaved changes.
    void closeEvent(QCloseEvent* event) override;

private:
    void saveImage(QWidget* pane, const QString& caption, const QString& failure);
    int canvasWidth() const;
    // Every setting ends in an update of both panes.
    void store(double& setting, double v);
    // The body at position i of the project's list; logs and gives null when there is none.
    MassItem* editedBody(int i) const;
    // Stores the axis without updating.
    void assignYAxis(const ProfileYAxis& axis);
    // The prism of vertex hit i of the last canvas menu; null when there is no such hit or the
    // prism has left the model.
    PolygonPrismItem* vertexHit(int i) const;
    void sendVertex(int i, double metres);
    // The vertex (across the strike, up; metres from the prism's axis point) that puts a vertex
    // of the prism at the canvas pixel p.
    QPointF vertexAtPixel(PolygonPrismItem* prism, QPointF p) const;
    // During a drag: the profile at display resolution, from the set's preview sums.
    void updatePreview();
    // The rows a drag previews whatever the bodies: the one nearest the middle of each pixel
    // column of the profile; every row ordered by distance along the section; and the sample the
    // preview's misfit is estimated from.
    void choosePreviewRows();

    // Reacts to the project's signals.
    void connectProject();
    void sectionSetRestored(SectionDefinition* section);
    void sectionAboutToBeRemoved(SectionDefinition* section);
    // Whether the user still wants to close a section set up by hand.
    bool confirmClose();

    QPointer<Project> project;
    // Kept alive while the window exists, even after the project let go of it.
    std::shared_ptr<SectionDefinition> sectiondefinition;
    // The settings, stored in the definition.
    ObservationSet*& observationset;
    bool& automaticcrossbounds;
    double& x1;
    double& y1;
    double& x2;
    double& y2;
    double& ylow;
    double& yhigh;
    double& ytick0;
    double& ytickinterval;
    bool& yaxisautomatic;
    double& xmin;
    double& xmax;
    double& realzoffset;
    QMdiSubWindow* window = nullptr;
    // Value-initialised so that nothing reads a wild pointer before the form is built.
    Ui_CrossSectionClass ui {};
    CrossSectionScene scene;
    QAction* savecrosssectionaction = nullptr;
    QAction* anchorprofileaction = nullptr;
    QAction* saveprofileaction = nullptr;
    std::vector<PolygonPrismItem*> vertexprisms;
    std::vector<int> vertexindices;
    std::vector<PolygonPrismItem*> edgeprisms;
    std::vector<int> edgeindices;
    QPoint menuposition;
    int anchorindex = -1;
    bool canvasedit = false;
    // Chosen once per drag, for this set, line and width; empty between drags.
    std::vector<int> previewrows;
    std::vector<int> previewbyposition;
    std::vector<double> previewdistances;
    std::vector<double> previewkey;
    MisfitSample misfitsample;
    // The stations' distances along the line, kept until the set, its points or the line
    // change: a body's release redraws a long line whose stations have not moved.
    mutable std::vector<double> projected;
    std::vector<double> modelledscratch;
    mutable const ObservationSet* projectedset = nullptr;
    mutable std::uint64_t projectedversion = 0;
    mutable std::array<double, 4> projectedline {};
};
