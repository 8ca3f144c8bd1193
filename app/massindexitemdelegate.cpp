/*
 * Paints one row of a body list and turns left clicks on its small squares into changes of the
 * body behind the row. Painting and hit testing use the same square geometry, so a square reacts
 * where it is drawn. The squares, density and warning come from MassIndexModel; with another
 * model, paint draws just the name and editorEvent does nothing. No row state is kept here: a
 * click calls a model setter, which passes the change to the project, and a repaint follows when
 * the model emits dataChanged.
 */
#include "app/massindexitemdelegate.h"
#include "app/massindexmodel.h"
#include "model/displayname.h"
#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

MassIndexItemDelegate::MassIndexItemDelegate(QWidget* parent)
    : QStyledItemDelegate(parent)
    , sizehint(100, 20)
{
}

QRect MassIndexItemDelegate::elementRect(const QRect& row, int element)
{
    // QRect::bottom() is the last row of pixels inside, so a 20 pixel row gives 19 - 3 = 16 for
    // the side, with 2 pixels free above and below. Element 2 then starts at row.left() + 2 + 2 *
    // 18 = 38 and ends 15 pixels further on.
    const int u = row.bottom() - row.top() - 3;
    const int left = row.left() + 2 + element * (u + 2);
    return QRect(QPoint(left, row.top() + 2), QPoint(left + u - 1, row.top() + u + 1));
}

QRect MassIndexItemDelegate::nameRect(const QRect& row)
{
    // The name starts where a fifth square would, 4 * 16 + 10 = 74 pixels into a 20 pixel row. The
    // width is fixed, so nameText elides to 800 pixels however narrow the row is.
    const int u = row.bottom() - row.top() - 3;
    return QRect(row.left() + 4 * u + 10, row.top() + 2, 800, u);
}

QRect MassIndexItemDelegate::densityRect(const QRect& row, int textwidth)
{
    const int u = row.bottom() - row.top() - 3;
    return QRect(QPoint(row.right() - 4 - textwidth, row.top() + 2),
        QPoint(row.right() - 4, row.top() + u + 1));
}

QPolygon MassIndexItemDelegate::warningMark(const QRect& row)
{
    const QRect icon = elementRect(row, 3);
    // For a 16 pixel icon the side is 9: the base runs from 8 pixels left of the corner up to it,
    // and the tip lies 4 pixels left and 8 up.
    const int side = icon.width() / 2 + 1;
    const QPoint corner = icon.bottomRight();
    return QPolygon({ QPoint(corner.x() - side + 1, corner.y()), corner,
        QPoint(corner.x() - (side - 1) / 2, corner.y() - side + 1) });
}

QString MassIndexItemDelegate::nameText(const QString& name, const QStyleOptionViewItem& option)
{
    // Laying out a name of megabytes takes seconds; only the start of it can show anyway.
    return option.fontMetrics.elidedText(DisplayName::cut(name, DisplayName::listlimit),
        Qt::ElideRight, nameRect(option.rect).width());
}

QSize MassIndexItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return sizehint;
}

void MassIndexItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An invalid index makes the base draw only the background and the selection.
    QStyledItemDelegate::paint(painter, option, QModelIndex());
    const QRect row = option.rect;
    painter->save();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // The model answers with a brush for a greyed row and with an empty variant otherwise; the
    // empty one does not convert, and the painter keeps its pen.
    if (foreground.canConvert<QBrush>())
        painter->setPen(foreground.value<QBrush>().color());
    const MassIndexModel* model = qobject_cast<const MassIndexModel*>(index.model());
    // Under a reference density the row ends in the body's density and contrast, where the
    // whole name leaves room for it; the tool tip gives them always.
    const QString density = model ? model->getDensityText(index) : QString();
    const QRect name = nameRect(row);
    const QString shown = nameText(index.data(Qt::DisplayRole).toString(), option);
    if (!density.isEmpty()) {
        // In a 20 pixel row spanning 0 to 299, a density text of 90 pixels starts at 205. The name
        // starts at 74, so it may be at most 205 - 8 - 74 = 123 pixels wide before the density is
        // left out.
        const QRect densityrect = densityRect(row, option.fontMetrics.horizontalAdvance(density));
        if (name.left() + option.fontMetrics.horizontalAdvance(shown) + 8 <= densityrect.left())
            painter->drawText(densityrect, density, QTextOption(Qt::AlignVCenter | Qt::AlignRight));
    }
    painter->drawText(name, shown, QTextOption(Qt::AlignVCenter));
    painter->restore();
    if (!model)
        return;
    painter->drawImage(
        elementRect(row, 3), QImage(QStringLiteral(":/%1").arg(model->getType(index))));
    // The kind icon carries the mark, so that a flagged body stands out in a long list.
    if (!model->getWarning(index).isEmpty()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QColor(200, 0, 0));
        painter->setBrush(QColor(200, 0, 0));
        painter->drawPolygon(warningMark(row));
        painter->restore();
    }
    painter->drawImage(elementRect(row, 0),
        QImage(QStringLiteral(":/%1").arg(model->getActive(index) ? "check" : "uncheck")));
    painter->drawImage(elementRect(row, 1),
        QImage(QStringLiteral(":/%1").arg(model->getVisible(index) ? "eye" : "dimeye")));
    const int u = row.bottom() - row.top() - 3;
    // These corners equal elementRect(row, 2), the area editorEvent tests for the swatch, so the
    // two must change together.
    painter->fillRect(QRect(QPoint(row.left() + 2 * u + 6, row.top() + 2),
                          QPoint(row.left() + 3 * u + 5, row.bottom() - 2)),
        model->getColor(index));
}

bool MassIndexItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
    // Other buttons change nothing, but their double click is reported as handled while their
    // release is left to the view.
    if (mouse->button() != Qt::LeftButton)
        return event->type() == QEvent::MouseButtonDblClick;
    MassIndexModel* massmodel = qobject_cast<MassIndexModel*>(model);
    if (!massmodel)
        return false;
    const QPoint p = mouse->pos();
    if (elementRect(option.rect, 0).contains(p)) {
        massmodel->setActive(index, !massmodel->getActive(index));
        return true;
    }
    if (elementRect(option.rect, 1).contains(p)) {
        massmodel->setVisible(index, !massmodel->getVisible(index));
        return true;
    }
    if (elementRect(option.rect, 2).contains(p)) {
        const QColor chosen
            = QColorDialog::getColor(massmodel->getColor(index), nullptr, QString());
        // A cancelled colour dialog returns an invalid colour; the body's present colour, read
        // again after the dialog closes, is passed on instead.
        massmodel->setColor(index, chosen.isValid() ? chosen : massmodel->getColor(index));
        return true;
    }
    // Clicks on the kind icon, the name or the gaps between squares fall through to the view.
    return false;
}
