#include "app/bodiesdock.h"
#include "editors/editorsupport.h"
#include "editors/numberfield.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace {

// The cells' editors: the number columns take a watched number field, marked while the text is
// no number, and a text that is none is refused with the editors' message rather than stored.
class BodyCellDelegate : public QStyledItemDelegate
{
public:
    BodyCellDelegate(
        const QSortFilterProxyModel* proxy, const BodiesTableModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , proxy(proxy)
        , model(model)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && index.column() != BodiesTableModel::Name) {
            const double limit = EditorSupport::fieldlimit;
            NumberField* field = NumberField::watch(line, fieldName(index), -limit, limit);
            if (index.column() != BodiesTableModel::Density)
                field->allowEmpty();
        }
        return editor;
    }

    void setModelData(
        QWidget* editor, QAbstractItemModel* target, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) {
            QStyledItemDelegate::setModelData(editor, target, index);
            return;
        }
        const QString problem = model->problem(proxy->mapToSource(index), line->text());
        if (!problem.isEmpty()) {
            NumberField::refuse(editor->window(), fieldName(index), line->text(), problem);
            return;
        }
        target->setData(index, line->text(), Qt::EditRole);
    }

private:
    static QString fieldName(const QModelIndex& index)
    {
        return index.model()->headerData(index.column(), Qt::Horizontal).toString();
    }

    const QSortFilterProxyModel* proxy;
    const BodiesTableModel* model;
};

}

BodiesDock::BodiesDock(Project* project, QItemSelectionModel* massindex, QWidget* parent)
    : QDockWidget(QStringLiteral("Bodies"), parent)
    , bodies(project)
    , massindex(massindex)
{
    setObjectName(QStringLiteral("bodiesdockwidget"));
    view.setObjectName(QStringLiteral("bodiestable"));
    sorted.setSortRole(BodiesTableModel::SortRole);
    sorted.setSortCaseSensitivity(Qt::CaseInsensitive);
    // Rows stay in the body list's order until a header is clicked.
    view.setModel(&sorted);
    view.setSortingEnabled(true);
    view.sortByColumn(-1, Qt::AscendingOrder);
    view.setItemDelegate(new BodyCellDelegate(&sorted, &bodies, &view));
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    view.verticalHeader()->hide();
    connect(&bodies, &QAbstractItemModel::headerDataChanged, this, &BodiesDock::fitHeaders);
    setWidget(&view);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &BodiesDock::followTable);
    if (massindex)
        connect(
            massindex, &QItemSelectionModel::currentChanged, this, &BodiesDock::followMassIndex);
    // Many bodies coming or going at once (a project opening, closing) would reach the proxy one
    // at a time, each costing a pass over the rows: from the second of them on, the table lets
    // go of the bodies and takes them again, sorted once, when the work is done.
    connect(&bodies, &BodiesTableModel::rowsAboutToChange, this, [this] {
        if (changes++ == 0)
            QTimer::singleShot(0, this, [this] { changes = 0; });
        if (changes == 2 && sorted.sourceModel()) {
            sorted.setSourceModel(nullptr);
            QTimer::singleShot(0, this, [this] {
                if (!isHidden())
                    attach();
            });
        }
    });
    // The table reads the bodies only while it is on show: a proxy and a header take each body
    // added or removed one at a time, which for a model of many bodies opening behind a hidden
    // dock costs far more than sorting them all once when the dock comes up.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) {
            shown = true;
            attach();
        } else if (isHidden()) {
            sorted.setSourceModel(nullptr);
        }
    });
}

void BodiesDock::fitHeaders()
{
    // Wide enough for the headers with their units and for common names and kinds; measuring
    // the cells of a large model would read every body.
    QHeaderView* header = view.horizontalHeader();
    for (int c = 0; c < BodiesTableModel::ColumnCount; ++c) {
        const int least = c == BodiesTableModel::Name ? 160
            : c == BodiesTableModel::Kind             ? 130
                                                      : 90;
        header->resizeSection(c, std::max(header->sectionSizeHint(c) + 8, least));
    }
}

void BodiesDock::attach()
{
    if (sorted.sourceModel())
        return;
    sorted.setSourceModel(&bodies);
    // The columns came back with the bodies, at the header's default width.
    fitHeaders();
    if (massindex)
        followMassIndex(massindex->currentIndex());
}

int BodiesDock::currentBody() const
{
    const QModelIndex current = sorted.mapToSource(view.currentIndex());
    return current.isValid() ? current.row() : -1;
}

void BodiesDock::followTable(const QModelIndex& current)
{
    if (following || !massindex)
        return;
    const QModelIndex source = sorted.mapToSource(current);
    if (!source.isValid())
        return;
    following = true;
    massindex->setCurrentIndex(
        massindex->model()->index(source.row(), 0), QItemSelectionModel::ClearAndSelect);
    following = false;
}

void BodiesDock::followMassIndex(const QModelIndex& current)
{
    if (following)
        return;
    following = true;
    if (current.isValid()) {
        const QModelIndex row = sorted.mapFromSource(bodies.index(current.row(), 0));
        view.selectionModel()->setCurrentIndex(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.scrollTo(row);
    } else {
        view.selectionModel()->clearSelection();
    }
    following = false;
}
