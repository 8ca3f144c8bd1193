#pragma once

#include "canvas/axislabels.h"
#include "observation/misfit.h"
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

class ObservationSet;
class QFontMetrics;
class QPainter;

// The upper pane of a cross-section window: measured and modelled gravity against distance
// along the section. It does no modelling; the window hands it copies of the three lists, the
// ranges and the tick spacing. Values are SI; only labels and the info box are in display units.
class ProfileGraph : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileGraph(QWidget* parent = nullptr);
    ~ProfileGraph() override;

    // The info box opens this far from the pointer, and a point this close (pixels) is "under" it.
    static constexpr double nearpoint = 6;

    void setObservationSet(ObservationSet* set) { observationset = set; }
    // Copied into the graph's own lists, which keep their room between updates.
    void setEmpiricalPoints(const std::vector<double>& values);
    // The measured values' uncertainties (m/s^2, one per value, 0 for none; empty for a set
    // without them), drawn as error bars of +-sigma.
    void setUncertainties(const std::vector<double>& sigmas);
    void setModeledPoints(const std::vector<double>& x, const std::vector<double>& values);
    // The regional field of the set at the modelled points' distances, drawn dashed: the
    // background the modelled curve (bodies plus regional) rises and falls from. Empty: none.
    void setRegionalPoints(const std::vector<double>& values);
    const std::vector<double>& regionalPoints() const { return regionalvalues; }
    void setXMinMax(double min, double max);
    void setYMinMax(double min, double max);
    void setYTick0(double tick0) { ytick0 = tick0; }
    void setYTickInterval(double interval) { ytickinterval = interval; }
    // The modelled values are a preview of a drag, drawn lighter until the exact ones arrive.
    void setPreview(bool on);
    bool isPreview() const { return preview; }
    // With automatic ticks the graph chooses the y spacing from its height and ignores the
    // origin and spacing given; otherwise it ticks them and labels as many as fit.
    void setAutomaticYTicks(bool automatic);
    bool hasAutomaticYTicks() const { return automaticyticks; }
    // Reduction of long series to what each pixel column shows; on by default. Off draws every
    // point, which is the reference the reduced picture must equal.
    void setReducedDrawing(bool reduced);

    // The distance spacing drawn: nice steps chosen for the graph's width (metres).
    double getXTickInterval() const;

    QPointF getGraphPoint(double x, double y) const;
    QPointF getRealXYFromGraphPoint(QPoint p) const;
    QList<QPointF> getEmpiricalGraphPoints() const;
    QList<QPointF> getModeledGraphPoints() const;
    QVector<QLineF> linesFromPoints(std::vector<double> x, std::vector<double> y) const;
    double closestEmpiricalPoint(QPoint p, int& index) const;
    double closestModeledPoint(QPoint p, int& index) const;

    void fillInfoBox(QPoint p);

    // Draws the whole plot (series, axes, titles, legend and misfit, no info box) for a pane of
    // the given size, onto any painter: the widget, an image or an SVG file.
    void paintPlot(QPainter& painter, QSize size) const;

    // The misfit of the values shown, and its corner text ("RMS 0.042 mGal, n = 41" in display
    // units); empty when no point has a measurement. A preview shows only a sample of the
    // stations, so its text is marked as an estimate and leaves out the sample's count.
    Misfit getMisfit() const { return misfit; }
    // Replaces the misfit of the values shown by one estimated over the whole set (a preview's),
    // until the values change again.
    void setMisfit(const Misfit& m);
    static QString misfitText(const Misfit& m, bool preview = false);
    // The y spacing that is drawn: the given one, or the one chosen for a plot that many pixels
    // high (automatic ticks); in m/s^2.
    double drawnYTickInterval(int plotheight) const;

    // The arithmetic of the picture as plain functions of numbers.
    struct Frame
    {
        double xmin, xmax, ymin, ymax;
        int width, height;
    };
    // The frame plots the usable ranges (profilerange::usableRange) of the ones given.
    static Frame makeFrame(
        double xmin, double xmax, double ymin, double ymax, int width, int height);
    static QPointF mapToPixel(const Frame& f, double x, double y);
    static QPointF mapFromPixel(const Frame& f, QPointF p);
    // What the info box shows for pointer p: its lines, none outside the band where it opens;
    // and the indices of the measured and the modelled point it marks in red, -1 for none.
    struct InfoContent
    {
        QStringList lines;
        int measured = -1;
        int modelled = -1;
    };
    static InfoContent infoContent(const Frame& f, QPoint p, const std::vector<double>& x,
        const std::vector<double>& modelled, const std::vector<double>& measured,
        const ObservationSet* set);
    // A power of ten in the display distance unit, returned in metres; 0 when none can be made.
    static double xTickIntervalFor(double min, double max);
    // The tick values of both axes; empty when the spacing is not positive or gives too many.
    static std::vector<double> xTickValues(double min, double max, double interval);
    static std::vector<double> yTickValues(double min, double max, double tick0, double interval);
    // Top-left corner (text's left edge X, box top Y) of an info box of text width w and
    // height hb for pointer p in a widget of the given size.
    static QPoint infoBoxCorner(QPoint p, int w, int hb, int width, int height);
    // The error bars of measured values with uncertainties: a vertical line from value - sigma to
    // value + sigma in the station's pixel column (columns as paintPlot maps them), for each bar
    // longer than a pixel; bars of one column that overlap are drawn as one line. Ends held
    // within the pane.
    static QVector<QLineF> errorBars(const Frame& f, const std::vector<double>& columns,
        const std::vector<double>& values, const std::vector<double>& sigmas);
    // The 3-by-3 square of a plotted point; false when the pixel is not a drawable number.
    static bool dotRect(QPointF pixel, QRect& rect);

    static constexpr int maxticks = 1000;

    // The font of every label and the longest extent (pixels) of an axis label, used to space
    // ticks so that labels never overlap.
    static QFont labelFont(const QFont& base);
    static constexpr int labelheight = 14;
    // The axes' labels and titles as a pane of the given size writes them, the gravity title
    // first (turned up the margin, its box as it stands), the distance title second.
    std::vector<axislabels::Label> axisLabels(QSize size) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Frame frame() const;
    Frame frameFor(QSize size) const;
    // The info box follows the data too: after a change it is drawn again at the last pointer.
    void refreshInfoBox();
    // A series mapped once for a paint: the pixel centres of its drawable points, in order
    // (reduced to what draws the same picture when reduce is set), and whether it shows point
    // marks (the legend's samples follow the curves).
    struct SeriesPixels
    {
        QVector<QPointF> line;
        bool marks = true;
    };
    // columns: every station's pixel column (as mapToPixel computes it), shared by the series.
    SeriesPixels seriesPixels(const Frame& f, const std::vector<double>& columns,
        const std::vector<double>& values, bool reduce) const;
    void drawSeries(QPainter& painter, const Frame& f, const std::vector<double>& values,
        const SeriesPixels& pixels, const QPen& pen, const QColor& dotcolor, bool skipnodata) const;
    void drawAxes(QPainter& painter, const Frame& f) const;
    std::vector<axislabels::Label> axisLabels(const Frame& f, const QFontMetrics& fm) const;
    // The origin of the y ticks drawn (0 with automatic ticks), in m/s^2.
    double drawnYTick0() const;
    static double yTickRow(const Frame& f, double v);
    void drawLegend(
        QPainter& painter, const Frame& f, bool measuredmarks, bool modelledmarks) const;
    void drawRegional(QPainter& painter, const Frame& f, const std::vector<double>& columns) const;

    QImage paintbuffer;
    // The stations' columns of the last paint, kept for their room.
    mutable std::vector<double> columnbuffer;
    // The measured series' pixels of the last paint, kept while its values, the stations and the
    // frame stay: a drag and its release change the modelled series alone.
    std::uint64_t measuredversion = 1;
    mutable SeriesPixels keptmeasured;
    mutable std::uint64_t keptmeasuredversion = 0;
    mutable Frame keptframe {};
    mutable bool keptreduce = false;
    std::vector<double> xpositions;
    std::vector<double> modeledvalues;
    std::vector<double> empiricalvalues;
    std::vector<double> regionalvalues;
    std::vector<double> uncertainties;
    double xmin = 0;
    double xmax = 1;
    double ymin = 0;
    double ymax = 100;
    ObservationSet* observationset = nullptr;
    QPoint lastmouse;
    double xtickinterval = 10;
    // The owner sets the origin only while it shows a set and uses 0 itself, so start there.
    double ytick0 = 0;
    double ytickinterval = 20;
    QImage infobox;
    bool preview = false;
    bool automaticyticks = false;
    bool reduceddrawing = true;
    Misfit misfit;
};
