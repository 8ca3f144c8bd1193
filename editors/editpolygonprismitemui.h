#pragma once

#include "model/point.h"
#include <optional>
#include <utility>
#include <vector>

#include "editors/magnetizationfields.h"
#include "ui_editpolygonprismui.h"
#include <QColor>
#include <QDialog>
#include <QList>
#include <memory>

class Project;
class NumberCellDelegate;
class PolygonPrismItem;

// Modal editor of one polygon prism with its vertex table. The body is only changed when the
// dialog is accepted, which it is only while every number field and vertex cell holds a number.
class EditPolygonPrismItemUI : public QDialog
{
    Q_OBJECT

public:
    EditPolygonPrismItemUI(QWidget* parent, PolygonPrismItem* item, Project* project);

    // The fewest vertices of a prism the editor applies.
    static constexpr int minimumvertices = 3;

    // Accepts only while every number field and vertex cell holds a number and there are at
    // least minimumvertices vertices; otherwise says what is wrong and stays open.
    void accept() override;

public slots:
    void validateCell(int i, int j);
    void addVertex();
    void deleteRows();
    // "Add Vertex": a row after the current one (after the last without one), halfway along the
    // edge to the next vertex; on a ray or line to infinity, on it at its depth (onRayOrLine).
    // It becomes the current row.
    void insertVertexSlot();
    // "Delete Vertex": the rows of the selection go, unless fewer than minimumvertices would stay
    // (the button is off then).
    void deleteVerticesSlot();
    void selectColorSlot();
    void snapAzimuthSlot();
    void applySlot();

private:
    QList<QLineEdit*> numberFields() const;
    // The first vertex cell whose text is no number, or an invalid position.
    QModelIndex firstBadCell() const;
    // The vertices as typed, in SI; empty while a cell holds no number.
    std::vector<Point> typedVertices() const;
    // The strike limits as typed, in SI; infinite for an empty field.
    std::pair<double, double> typedStrikeLimits() const;
    // The rows the selection touches, from the bottom up.
    std::vector<int> selectedRows() const;
    // "Delete Vertex" is on while it can delete something and leave a prism.
    void updateDeleteVertex();
    // Where "Add Vertex" puts a vertex between rows after and next when the edge between them
    // runs to infinity: on its ray or line, at its depth; none for an edge between finite
    // vertices, or for rows that hold no numbers.
    std::optional<Point> onRayOrLine(int after, int next) const;
    // Shows or hides the warning that the typed outline crosses itself.
    void showCrossing();
    // Asks whether to keep an outline of count vertices whose edges meet; true to keep it, false
    // to go back to the table at the second edge.
    bool keepCrossing(std::pair<int, int> edges, int count);

    PolygonPrismItem* item;
    Project* project;
    QColor pendingcolor;
    NumberCellDelegate* celldelegate;
    // Below the other fields of the form.
    std::unique_ptr<MagnetizationFields> magnetic;
    Ui_EditPolygonPrismUIClass ui;
};
