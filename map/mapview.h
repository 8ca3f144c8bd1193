#pragma once

#include "canvas/axislabels.h"
#include "canvas/canvaswidget.h"
#include "map/mapgeometry.h"
#include "map/newsectiontool.h"
#include "model/point.h"
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MassItem;
class ObservationSet;
class Project;
class QAction;
class QFontMetricsF;
class QPainter;
struct SectionDefinition;

// The plan view of a project: every observation set's stations, every section line with its end
// handles and every body's footprint on a map, x east and y north at equal scales. It observes
// the project like the section windows do; bodies are moved and turned, and section ends moved,
// with the mouse.
class MapView : public CanvasWidget
{
    Q_OBJECT
public:
    explicit MapView(Project* project, QWidget* parent = nullptr);
    ~MapView() override;

    // The mapping between map metres and the widget's pixels.
    QPointF mapToPixel(double x, double y) const;
    QPointF pixelToMap(QPointF pixel) const;

    // The view: the map point at the middle of the plot area and the pixels per metre. Until the
    // user zooms or pans, the view frames everything ("Fit All") at every size.
    QPointF getViewCentre() const;
    double getScale() const;
    bool isViewSet() const { return viewset; }
    void setView(QPointF centre, double scale);
    // factor times closer (factor > 1 zooms in) about pixel, which keeps the map point under it.
    void zoomAt(QPointF pixel, double factor);
    void panBy(QPointF pixels);

    // How the stations are coloured.
    enum Colouring { Plain, ByResidual, ByMeasured };
    void setColouring(Colouring c);
    Colouring getColouring() const { return colouring; }

    // How a section is named on the map (its window's title); the set's name unless given.
    void setSectionTitles(std::function<QString(const SectionDefinition*)> titles);
    // The section whose window is active, drawn emphasised; null for none.
    void setActiveSection(const SectionDefinition* section);
    // The body highlighted (the one selected in the Mass Index); -1 for none.
    void setSelectedBody(int index);
    int selectedBody() const;
    // While on, a press and release on the map draw a new section instead (the "New Section"
    // tool).
    void setNewSectionTool(bool on);
    bool isNewSectionTool() const;
    // A view that frames everything becomes a fixed one where it is, so that what is dragged or
    // drawn next does not move it.
    void holdView();

    // Where the handles are drawn, in pixels: a body's centre, the end of its strike axis (only
    // cylinders and prisms have one), a section's end (1 or 2).
    QPointF bodyHandle(int index) const;
    QPointF azimuthHandle(int index) const;
    QPointF sectionHandle(const SectionDefinition* section, int end) const;
    static constexpr int handlesize = 7;
    // Pixels from the centre to the azimuth handle.
    static constexpr double azimuthreach = 40;
    static constexpr int leftmargin = 64;
    static constexpr int bottommargin = 40;
    static constexpr int topmargin = 10;
    static constexpr int rightmargin = 10;
    // Room on the right for the colour bar while the stations are coloured.
    static constexpr int colourbarroom = 110;

    // The axes' labels and titles as the map writes them at the given size: the easting title
    // first, the northing title second (turned up the edge, its box as it stands).
    std::vector<axislabels::Label> axisLabels(QSize size) const;

    // The names the last paint wrote on the map (bodies', sections' and sets'), where it wrote
    // them; a name that found no place clear of the others is left out.
    const std::vector<axislabels::Label>& nameLabels() const { return namelabels; }

    // Draws the map at the given size with axes, scale bar, north arrow, names and colour bar;
    // a picture has no editing handles.
    void paintMap(QPainter& painter, QSize size, bool picture);
    // Writes that picture; SVG for a name ending in .svg, else an image by its suffix (PNG).
    bool writePicture(const QString& file, QSize size);
    // The text the status bar shows for a map point.
    static QString pointerText(double x, double y);

    QAction* fitAllAction() const { return fitallaction; }
    QAction* newSectionAction() const { return newsectionaction; }
    QAction* savePictureAction() const { return savepictureaction; }

public slots:
    // "Fit All": every station and body in view.
    void fitAll();
    // "Save Picture...": asks for a file and writes the map at the window's size.
    void savePictureSlot();

signals:
    void bodyClicked(int index);
    void bodyDoubleClicked(int index);
    void sectionDoubleClicked(const SectionDefinition* section);
    // The "New Section" tool drew a line from one map point to another.
    void newSectionDrawn(QPointF from, QPointF to);
    // The view's centre or scale changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The pointer reads the map position. The wheel and the drags that pan move the view; a left
    // press on a handle moves or turns a body or moves a section's end, one on a footprint
    // selects its body.
    QString pointerTextAt(QPointF p) const override;
    bool isEmptyAt(QPointF p) const override;
    void panPixels(QPointF delta) override;
    void zoomAtPixel(QPointF pixel, double factor) override;
    void panChanged(bool on) override;
    void viewPressed(QMouseEvent* event) override;
    void viewMoved(QMouseEvent* event) override;
    void viewReleased(QMouseEvent* event) override;
    void viewDoubleClicked(QMouseEvent* event) override;

private:
    // The model changed: the box of everything is computed again when next needed.
    void modelChanged();
    mapgeometry::Frame frameFor(QSize size) const;
    QRectF plotArea(QSize size) const;
    QRectF plotWithLeft(QSize size, double left) const;
    // The plot area of the last view measured, and what it was measured for.
    struct PlotCache
    {
        std::array<double, 9> key {};
        QFont font;
        QRectF plot;
        bool valid = false;
    };
    mutable PlotCache plotcache;
    QFont axisFont() const;
    mapgeometry::Frame frameIn(const QRectF& plot) const;
    // A tick of the easting (east) or northing axis: its pixel column or row and its label.
    struct AxisTick
    {
        double pixel;
        QString text;
    };
    static std::vector<AxisTick> axisTicks(const mapgeometry::Frame& f, bool east);
    std::vector<axislabels::Label> axisLabels(
        const mapgeometry::Frame& f, QSize size, const QFontMetricsF& metrics) const;
    mapgeometry::Box everything() const;
    bool colourBarShown() const;
    // The body whose handle, azimuth handle or footprint is under p; -1 for none.
    int bodyHandleAt(QPointF p) const;
    int azimuthHandleAt(QPointF p) const;
    int footprintAt(QPointF p) const;
    // A section end under p (end 1 or 2 in *end), or a section line near it.
    const SectionDefinition* sectionHandleAt(QPointF p, int* end) const;
    const SectionDefinition* sectionLineAt(QPointF p) const;
    bool hasAxis(const MassItem* body) const;
    MassItem* bodyAt(int index) const;
    void endDrag();

    void drawBodies(QPainter& painter, const mapgeometry::Frame& f, bool picture);
    void drawBody(QPainter& painter, const mapgeometry::Frame& f, MassItem* body);
    void drawStations(QPainter& painter, const mapgeometry::Frame& f);
    void drawSections(QPainter& painter, const mapgeometry::Frame& f, bool picture);
    void drawAxes(QPainter& painter, const mapgeometry::Frame& f, QSize size);
    void drawScaleBar(QPainter& painter, const mapgeometry::Frame& f);
    void drawNorthArrow(QPainter& painter, const mapgeometry::Frame& f);
    void drawColourBar(QPainter& painter, QSize size);
    // The values the stations are coloured by, and the range of the colour bar.
    double stationValue(const ObservationSet* set, int row) const;
    void colourRange(double& low, double& high) const;
    QString sectionTitle(const SectionDefinition* section) const;

    // A set's stations in pixels for one view: the reduced line and its dots with their rows.
    struct StationDrawing
    {
        const ObservationSet* set = nullptr;
        std::uint64_t version = 0;
        double cx = 0;
        double cy = 0;
        double scale = 0;
        QRectF plot;
        int width = 0;
        int height = 0;
        QVector<QPointF> line;
        QVector<QPoint> corners;
        QVector<int> rows;
        QPointF first;
    };
    const StationDrawing& stationDrawing(
        const ObservationSet* set, const mapgeometry::Frame& f, int width, int height) const;
    mutable std::vector<StationDrawing> stationdrawings;
    // A name to write on the map, with the places it may take, best first; rank orders who
    // chooses first (bodies, then sections, then sets).
    struct Name
    {
        QString text;
        QColor colour;
        bool bold;
        std::vector<QRectF> places;
        int rank;
    };
    std::vector<Name> names;
    std::vector<axislabels::Label> namelabels;
    void drawNames(QPainter& painter, const mapgeometry::Frame& f);

    QPointer<Project> project;
    bool viewset = false;
    mutable mapgeometry::Box box;
    mutable bool boxvalid = false;
    double centrex = 0;
    double centrey = 0;
    double scale = 1;
    Colouring colouring = Plain;
    std::function<QString(const SectionDefinition*)> titles;
    const SectionDefinition* activesection = nullptr;
    MassItem* selected = nullptr;
    NewSectionTool newsection { this };

    // The drag under way (panning and the chosen tool are the canvas's).
    enum Drag { None, MoveBody, TurnBody, MoveEnd };
    Drag drag = None;
    MassItem* dragbody = nullptr;
    // A moved body follows the pointer's displacement from the press, from its centre then:
    // a coordinate the pointer does not change stays to the last bit.
    QPointF pressedat; // map point under the press
    Point pressedcentre;
    std::shared_ptr<const SectionDefinition> dragsection;
    int dragend = 0;

    QAction* fitallaction = nullptr;
    QAction* newsectionaction = nullptr;
    QAction* savepictureaction = nullptr;
    QAction* plainaction = nullptr;
    QAction* residualaction = nullptr;
    QAction* measuredaction = nullptr;
};
