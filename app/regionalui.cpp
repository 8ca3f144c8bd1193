/*
 * Edits an observation set's regional, a polynomial with one coefficient field per power. The
 * constructor fills the fields from the set, orderChanged() enables those the chosen order uses,
 * and accept() checks just these before regional() reads them back. The combo box index is always
 * the order plus one, index 0 meaning no regional. The dialog itself changes nothing: edit() hands
 * the result to the project after OK.
 */
#include "app/regionalui.h"
#include "editors/numberfield.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QPushButton>
#include <QStandardItemModel>

namespace {

// The conversions NumberField keeps a typed value exact with, one per power.
template <int k> double toSi(double display)
{
    return regionalToSi(display, k);
}
using ToSi = double (*)(double);
// NumberField takes a plain function of one argument, so the power is fixed by the template and
// the table is indexed by it. A higher maxorder needs another entry here, as a slot without one
// would be null, and another item in the combo box.
constexpr ToSi toSiOf[Regional::maxorder + 1] = { &toSi<0>, &toSi<1>, &toSi<2>, &toSi<3> };

}

RegionalUI::RegionalUI(QWidget* parent, const ObservationSet* set)
    : QDialog(parent)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("Regional of %1").arg(set->label()));
    ui.regionalorder->addItems({ QStringLiteral("None (the project's offset)"),
        QStringLiteral("0: constant"), QStringLiteral("1: linear"), QStringLiteral("2: quadratic"),
        QStringLiteral("3: cubic") });
    directed = hasLineDirection(set->pointList());
    if (!directed) {
        // Orders above 0 need a direction to measure the distance along.
        auto* model = qobject_cast<QStandardItemModel*>(ui.regionalorder->model());
        for (int order = 1; order <= Regional::maxorder; ++order)
            model->item(order + 1)->setEnabled(false);
        ui.regionalnote->setText(
            QStringLiteral("The line of this set has no direction (one station, or its first "
                           "and last station in one place): only order 0 is possible."));
    } else {
        ui.regionalnote->hide();
    }
    const std::optional<Regional>& current = set->getRegional();
    for (int k = 0; k <= Regional::maxorder; ++k) {
        QLineEdit* edit = coefficientEdit(k);
        NumberField::watch(edit, QStringLiteral("c%1").arg(k));
        findChild<QLabel*>(QStringLiteral("coefficientunit%1").arg(k))->setText(regionalUnit(k));
        // Powers above the stored order start at zero: with a linear regional, c0 and c1 show
        // their values while c2 and c3 show 0.
        const double stored
            = current && k <= current->order ? current->coefficients[size_t(k)] : 0.0;
        NumberField::show(edit, stored, regionalToDisplay(stored, k), toSiOf[k]);
    }
    ui.regionalfit->setChecked(current && current->fitted);
    ui.regionalorder->setCurrentIndex(current ? current->order + 1 : 0);
    connect(ui.regionalorder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &RegionalUI::orderChanged);
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &RegionalUI::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Called directly because the index was set before the signal was connected, so the fields
    // have not been enabled or disabled yet.
    orderChanged();
}

// Finds the field by object name, so the form must call its edits coefficient0 to coefficient3;
// findChild gives null for a name that is not there.
QLineEdit* RegionalUI::coefficientEdit(int k) const
{
    return findChild<QLineEdit*>(QStringLiteral("coefficient%1").arg(k));
}

void RegionalUI::orderChanged()
{
    // "None" gives -1, which disables every coefficient and the fit box. "1: linear" is index 2,
    // so order 1, and enables c0 and c1. Disabled fields keep their text, which is there again
    // when a higher order is chosen.
    const int order = ui.regionalorder->currentIndex() - 1;
    for (int k = 0; k <= Regional::maxorder; ++k) {
        coefficientEdit(k)->setEnabled(k <= order);
        findChild<QLabel*>(QStringLiteral("coefficientlabel%1").arg(k))->setEnabled(k <= order);
    }
    ui.regionalfit->setEnabled(order >= 0);
}

void RegionalUI::accept()
{
    const int order = ui.regionalorder->currentIndex() - 1;
    // Only fields up to the chosen order are checked, so a bad number left in a disabled one does
    // not block OK.
    QList<QLineEdit*> edits;
    for (int k = 0; k <= order; ++k)
        edits << coefficientEdit(k);
    if (!NumberField::check(this, edits))
        return;
    QDialog::accept();
}

std::optional<Regional> RegionalUI::regional() const
{
    const int order = ui.regionalorder->currentIndex() - 1;
    if (order < 0)
        return std::nullopt;
    Regional r;
    r.order = order;
    // Order k has k + 1 coefficients, so a quadratic gets three. What the fields above the order
    // hold is left out.
    r.coefficients.assign(size_t(order + 1), 0.0);
    for (int k = 0; k <= order; ++k)
        r.coefficients[size_t(k)] = NumberField::storedValue(coefficientEdit(k), toSiOf[k]);
    r.fitted = ui.regionalfit->isChecked();
    return r;
}

void RegionalUI::edit(QWidget* parent, Project* project, ObservationSet* set)
{
    if (!project || !set)
        return;
    RegionalUI dialog(parent, set);
    if (dialog.exec() == QDialog::Accepted)
        project->setRegional(set, dialog.regional());
}
