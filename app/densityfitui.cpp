/*
 * Fits body densities (a cloud's point mass) by least squares from a dialog and hands the accepted
 * values to the project. Row r of the table stands for rowbodies[r], and the set list follows the
 * order of project->observationSets(). Compute turns the check boxes and bounds into a request,
 * shows the fit and keeps it in result together with the bodies, regionals and offset choice it
 * was made for. Apply works from these kept copies, not from the widgets. A changed input goes
 * through invalidate(), which drops result, so that Apply has nothing to act on until the next
 * Compute.
 */
#include "app/densityfitui.h"
#include "app/referencedensityui.h"
#include "editors/numberfield.h"
#include "model/fittedquantity.h"
#include "model/massitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <cmath>
#include <limits>

namespace {

// A fitted value of the body in display units: a cloud's point mass, any other body's density.
double toDisplay(const MassItem* body, double si)
{
    // The body's own quantity picks the conversion, so rows of one table can carry different
    // units. toSi() must use the same quantity, or a bound would not compare with the fitted
    // value.
    return fittedQuantityToDisplay(body->getFittedQuantity(), si);
}

double toSi(const MassItem* body, double display)
{
    return fittedQuantityToSi(body->getFittedQuantity(), display);
}

QString unitOf(const MassItem* body)
{
    return fittedQuantitySuffix(body->getFittedQuantity());
}

// Neither editable nor selectable, so the cell can be read but not typed over. The table owns the
// item once setItem() has taken it.
QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A refusal or a warning stands out from the figures of a fit.
const char* const warningstyle = "color: #b00000";

// Four significant digits: a display value of 0.123456 reads 0.1235 before the suffix.
QString grav(double si)
{
    return QString::number(Units::siToDisplayGrav(si), 'g', 4) + QLatin1Char(' ')
        + Units::gravSuffix();
}

}

// The table and the set list are filled before their itemChanged signals are connected, so filling
// them does not run the handlers. The offset and weight notes are therefore brought up to date by
// hand at the end.
DensityFitUI::DensityFitUI(QWidget* parent, Project* project)
    : QDialog(parent)
    , project(project)
{
    ui.setupUi(this);
    connect(ui.computebutton, &QPushButton::clicked, this, &DensityFitUI::computeSlot);
    connect(ui.applybutton, &QPushButton::clicked, this, &DensityFitUI::applySlot);
    connect(ui.closebutton, &QPushButton::clicked, this, &QDialog::reject);

    // Must come before showReferenceNote(), which renames two header items that exist only once
    // the table has its columns and labels.
    fillBodies();
    ui.referenceunit->setText(Units::densitySuffix());
    ReferenceDensityUI::watchReference(ui.referencedensity);
    ReferenceDensityUI::showReference(ui.referencedensity, project->getReferenceDensity());
    // The handler writes to the project, so it waits for the end of editing; textChanged would
    // pass on half-typed numbers.
    connect(
        ui.referencedensity, &QLineEdit::editingFinished, this, &DensityFitUI::referenceEditedSlot);
    showReferenceNote();
    for (ObservationSet* set : project->observationSets()) {
        // A set with a regional says whether the fit finds it (the set's "Regional..." marks it).
        QString text = set->label();
        if (const std::optional<Regional>& regional = set->getRegional())
            text += regional->fitted
                ? QStringLiteral(" (regional of order %1, fitted)").arg(regional->order)
                : QStringLiteral(" (regional of order %1, held)").arg(regional->order);
        auto* item = new QListWidgetItem(text, ui.sets);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The starting choice can be wider than the best-fit sets: a set the best fit leaves out
        // is still checked when it has a regional.
        item->setCheckState(
            set->isUsedInBestFit() || set->hasRegional() ? Qt::Checked : Qt::Unchecked);
    }
    // An anchored offset is tied to its point; fitting it would leave the anchor.
    ui.fitoffset->setChecked(project->getOffsetType() != Project::ANCHOR);

    // Of the table's own cells only the check box beside the name is an input; this class writes
    // the others itself. The bound fields are cell widgets that do not raise this signal, so
    // fillBodies() connects them to invalidate() one by one.
    connect(ui.bodies, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == NameColumn)
            invalidate();
    });
    // The checked sets decide both whether a fitted offset can stay in best-fit mode and how the
    // stations weigh, so both notes follow them.
    connect(ui.sets, &QListWidget::itemChanged, this, [this]() {
        invalidate();
        updateOffsetNote();
        updateWeightNote();
    });
    connect(ui.fitoffset, &QCheckBox::toggled, this, [this]() {
        invalidate();
        updateOffsetNote();
    });
    ui.applybutton->setEnabled(false);
    updateOffsetNote();
    updateWeightNote();
}

// Gives inactive bodies a row too, so that row numbers and indices into rowbodies agree, which the
// other methods rely on. It appends to rowbodies without clearing it and so may run only once per
// dialog.
void DensityFitUI::fillBodies()
{
    const std::vector<MassItem*>& bodies = project->bodies();
    ui.bodies->setColumnCount(ColumnCount);
    ui.bodies->setRowCount(int(bodies.size()));
    ui.bodies->setHorizontalHeaderLabels({ QStringLiteral("Body"), QStringLiteral("Unit"),
        QStringLiteral("Current"), QStringLiteral("Lower bound"), QStringLiteral("Upper bound"),
        QStringLiteral("Fitted"), QStringLiteral("Std. error") });
    ui.bodies->verticalHeader()->hide();
    for (int r = 0; r < int(bodies.size()); ++r) {
        MassItem* body = bodies[size_t(r)];
        rowbodies << body;
        auto* name = new QTableWidgetItem(body->getName());
        if (body->isActive()) {
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            name->setCheckState(Qt::Checked);
        } else {
            // Its effect is not in the model, so no measurement can tell its value.
            name->setFlags(Qt::ItemIsUserCheckable);
            // computeSlot() skips unchecked rows, and without ItemIsEnabled the user cannot check
            // this one, so an inactive body does not reach a request.
            name->setCheckState(Qt::Unchecked);
            name->setToolTip(QStringLiteral("Inactive: switch it on to fit it"));
        }
        ui.bodies->setItem(r, NameColumn, name);
        ui.bodies->setItem(r, UnitColumn, textItem(unitOf(body)));
        for (int c : { LowerColumn, UpperColumn }) {
            auto* edit = new QLineEdit();
            edit->setObjectName(c == LowerColumn ? QStringLiteral("lower%1").arg(r)
                                                 : QStringLiteral("upper%1").arg(r));
            edit->setPlaceholderText(QStringLiteral("none"));
            // An empty field is no bound; anything else must be a number.
            connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
                // Blanks are trimmed before the test, as in computeSlot(), so a field of spaces
                // counts as no bound in both places.
                NumberField::mark(
                    edit, text.trimmed().isEmpty() ? QString() : NumberField::problem(text));
                invalidate();
            });
            // The table takes ownership of the edit; boundField() finds it again by row and
            // column.
            ui.bodies->setCellWidget(r, c, edit);
        }
        ui.bodies->setItem(r, FittedColumn, textItem(QString()));
        ui.bodies->setItem(r, ErrorColumn, textItem(QString()));
    }
    // The current values must be in their cells before the columns are sized to their contents.
    showCurrentValues();
    ui.bodies->resizeColumnsToContents();
    // A line edit asks for more room than a bound needs; its header and a number are enough.
    for (int c : { LowerColumn, UpperColumn }) {
        // The wider of two needs: a ten-character number with 12 pixels to spare, or what the
        // column's header asks for.
        const int boundwidth
            = std::max(fontMetrics().horizontalAdvance(QStringLiteral("-0000.0000")) + 12,
                ui.bodies->horizontalHeader()->sectionSizeHint(c));
        ui.bodies->setColumnWidth(c, boundwidth);
    }
    ui.bodies->horizontalHeader()->setStretchLastSection(true);
    fitColumns();
}

void DensityFitUI::fitColumns()
{
    // The results columns as wide as their numbers, and the table (and the dialog) wide enough
    // to show every column without scrolling sideways.
    for (int c : { FittedColumn, ErrorColumn })
        ui.bodies->resizeColumnToContents(c);
    // The frame takes room on the left and on the right.
    int width = 2 * ui.bodies->frameWidth();
    for (int c = 0; c < ui.bodies->columnCount(); ++c)
        width += ui.bodies->columnWidth(c);
    // Before the dialog is on screen isVisible() is false, so the height of the rows is compared
    // with the viewport as well: 12 rows of 30 pixels need 360, and a viewport of 300 means that
    // the bar will take some of the width.
    if (ui.bodies->verticalScrollBar()->isVisible()
        || ui.bodies->rowCount() * ui.bodies->verticalHeader()->defaultSectionSize()
            > ui.bodies->viewport()->height())
        width += ui.bodies->verticalScrollBar()->sizeHint().width();
    // A minimum, not a fixed width: the layout passes it on to the dialog. The std::max() below
    // lets the dialog grow but not shrink, so a size the user has dragged wider is kept.
    ui.bodies->setMinimumWidth(width);
    if (layout())
        resize(std::max(this->width(), layout()->minimumSize().width()), height());
}

// Puts new items into the column, and the table deletes those they replace. Runs again after
// Apply, when the bodies' values have changed.
void DensityFitUI::showCurrentValues()
{
    for (int r = 0; r < rowbodies.size(); ++r)
        ui.bodies->setItem(r, CurrentColumn,
            textItem(
                QString::number(toDisplay(rowbodies[r], rowbodies[r]->getFittedValue()), 'g', 6)));
}

// Null for a cell without a line edit. fillBodies() puts one into both bound columns of each row,
// so computeSlot() uses the pointer without a test.
QLineEdit* DensityFitUI::boundField(int row, int column) const
{
    return qobject_cast<QLineEdit*>(ui.bodies->cellWidget(row, column));
}

// Pairs list rows with sets by position, so the project's sets must keep the order they had when
// the constructor listed them. The second limit keeps the index inside the vector should it be the
// shorter of the two.
QList<ObservationSet*> DensityFitUI::checkedSets() const
{
    QList<ObservationSet*> chosen;
    const std::vector<ObservationSet*> sets = project->observationSets();
    for (int i = 0; i < ui.sets->count() && i < int(sets.size()); ++i) {
        if (ui.sets->item(i)->checkState() == Qt::Checked)
            chosen << sets[size_t(i)];
    }
    return chosen;
}

bool DensityFitUI::setsAreBestFitSets() const
{
    return isBestFitChoice(project, checkedSets());
}

// applySlot() takes the offset from here and updateOffsetNote() asks here what Apply would do, so
// the note and the effect follow one rule.
std::optional<double> DensityFitUI::offsetToApply(
    Project::Offsettype mode, bool fitoffset, bool bestfitsets, double fitted)
{
    return fittedOffsetToApply(mode, fitoffset, bestfitsets, fitted);
}

// Foretells what Apply will do to the offset. When the offset is fitted, only the presence of a
// value from offsetToApply() matters, so the 0 passed as the fitted offset is just a placeholder.
void DensityFitUI::updateOffsetNote()
{
    const Project::Offsettype mode = project->getOffsetType();
    QString note;
    if (!ui.fitoffset->isChecked()) {
        switch (mode) {
        case Project::MANUAL:
            note = QStringLiteral("The offset is held at its manual value.");
            break;
        case Project::ANCHOR:
            note = QStringLiteral("The offset is held at its value in use; after Apply the anchor "
                                  "point sets it again.");
            break;
        case Project::BESTFIT:
            note = QStringLiteral("The offset is held at its value in use; after Apply the best "
                                  "fit recomputes it.");
            break;
        }
    } else if (!offsetToApply(mode, true, setsAreBestFitSets(), 0)) {
        note = QStringLiteral("The fitted offset is the best-fit offset of these sets; the offset "
                              "stays in best-fit mode.");
    } else {
        note = QStringLiteral("Apply makes the fitted offset the manual offset.");
    }
    ui.offsetnote->setText(note);
}

// Counts the checked sets that have uncertainties. With 2 of 3 the note explains both kinds of
// station, with 3 of 3 only the 1/sigma^2 rule; with none, or with no set checked, it stays empty
// and hidden.
void DensityFitUI::updateWeightNote()
{
    const QList<ObservationSet*> sets = checkedSets();
    int weighted = 0;
    for (const ObservationSet* set : sets)
        weighted += set->hasUncertainties() ? 1 : 0;
    QString note;
    if (weighted > 0 && weighted < sets.size())
        note = QStringLiteral("Stations weigh by 1/sigma^2 of their uncertainties; the stations of "
                              "a set without uncertainties weigh as much as the stations with one "
                              "do on average.");
    else if (weighted > 0)
        note = QStringLiteral("Stations weigh by 1/sigma^2 of their uncertainties.");
    ui.weightnote->setText(note);
    ui.weightnote->setVisible(!note.isEmpty());
}

void DensityFitUI::invalidate()
{
    // With no result kept there is nothing to withdraw: typing bounds before the first Compute
    // does not bring up the message below, and the text of a refusal stays until the next Compute.
    if (!result)
        return;
    result.reset();
    ui.applybutton->setEnabled(false);
    for (int r = 0; r < rowbodies.size(); ++r) {
        ui.bodies->item(r, FittedColumn)->setText(QString());
        ui.bodies->item(r, ErrorColumn)->setText(QString());
    }
    showMessage(QStringLiteral("The choices changed: compute again."), false);
}

// Reads and checks the inputs, runs the fit and shows it. The bodies and both bound lists of the
// request grow in step, so index j means the same body in all three, and in the vectors of the fit
// that are read below.
void DensityFitUI::computeSlot()
{
    const double inf = std::numeric_limits<double>::infinity();
    DensityFitRequest request;
    for (int r = 0; r < rowbodies.size(); ++r) {
        if (ui.bodies->item(r, NameColumn)->checkState() != Qt::Checked)
            continue;
        MassItem* body = rowbodies[r];
        // Infinite until a field says otherwise, so the comparison below also works with one bound
        // given: -inf > 5 is false.
        double bounds[2] = { -inf, inf };
        for (int k = 0; k < 2; ++k) {
            QLineEdit* edit = boundField(r, k == 0 ? LowerColumn : UpperColumn);
            const QString text = edit->text().trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<double> v = NumberField::parse(text);
            if (!v) {
                showMessage(QStringLiteral("The %1 bound of \"%2\" is not a number.")
                                .arg(k == 0 ? QStringLiteral("lower") : QStringLiteral("upper"),
                                    body->getName()),
                    true);
                edit->setFocus();
                return;
            }
            // Bounds are typed in the body's display unit, while the request holds SI values.
            bounds[k] = toSi(body, *v);
        }
        // Equal bounds pass; only a lower bound truly above the upper one is refused, such as 400
        // against 300.
        if (bounds[0] > bounds[1]) {
            showMessage(QStringLiteral("The lower bound of \"%1\" is above its upper bound.")
                            .arg(body->getName()),
                true);
            return;
        }
        request.bodies << body;
        request.lower.push_back(bounds[0]);
        request.upper.push_back(bounds[1]);
    }
    request.fitOffset = ui.fitoffset->isChecked();
    request.sets = checkedSets();
    // A regional marked as held is not asked for as an unknown. The order built here is the one in
    // which fit.regionals is read below.
    for (ObservationSet* set : request.sets)
        if (set->hasRegional() && set->getRegional()->fitted)
            request.regionals << set;

    const DensityFitResult fit = fitDensities(project, request);
    // Filling the cells must not count as a change of the choices.
    const QSignalBlocker blocker(ui.bodies);
    for (int r = 0; r < rowbodies.size(); ++r) {
        ui.bodies->item(r, FittedColumn)->setText(QString());
        ui.bodies->item(r, ErrorColumn)->setText(QString());
    }
    ui.bodies->viewport()->update();
    if (!fit.ok) {
        // A refusal also drops the result of an earlier Compute, so Apply cannot fall back on it.
        result.reset();
        ui.applybutton->setEnabled(false);
        // Values refused for what they are stand in the table beside the warning that names
        // them, marked as such; Apply stays off.
        if (int(fit.values.size()) == request.bodies.size()) {
            for (int j = 0; j < request.bodies.size(); ++j) {
                MassItem* body = request.bodies[j];
                // Unchecked rows are not in the request, so its index is not the row: with rows 0
                // and 2 checked, j = 1 belongs in row 2.
                const int r = rowbodies.indexOf(body);
                ui.bodies->item(r, FittedColumn)
                    ->setText(QString::number(toDisplay(body, fit.values[size_t(j)]), 'g', 6));
                ui.bodies->item(r, ErrorColumn)->setText(QStringLiteral("not applicable"));
            }
            fitColumns();
        }
        showMessage(fit.message, true);
        return;
    }
    for (int j = 0; j < request.bodies.size(); ++j) {
        MassItem* body = request.bodies[j];
        const int r = rowbodies.indexOf(body);
        ui.bodies->item(r, FittedColumn)
            ->setText(QString::number(toDisplay(body, fit.values[size_t(j)]), 'g', 6));
        // A value held at its bound has no error to speak of; "± 0" would claim it is exact.
        ui.bodies->item(r, ErrorColumn)
            ->setText(fit.atBound[size_t(j)] ? QStringLiteral("at bound")
                                             : QStringLiteral("± ")
                        + QString::number(toDisplay(body, fit.standardErrors[size_t(j)]), 'g', 3));
    }
    fitColumns();
    QString offset = fit.offsetFitted ? QStringLiteral("Offset %1 ± %2 (fitted).")
                                            .arg(grav(fit.offset), grav(fit.offsetStandardError))
                                      : QStringLiteral("Offset %1 (held).").arg(grav(fit.offset));
    // The unit of a coefficient depends on its place k, so each is converted and labelled by its
    // own index.
    for (int s = 0; s < request.regionals.size(); ++s) {
        QStringList terms;
        const std::vector<double>& c = fit.regionals[size_t(s)];
        for (int k = 0; k < int(c.size()); ++k)
            terms << QStringLiteral("c%1 = %2 %3")
                         .arg(k)
                         .arg(QString::number(regionalToDisplay(c[size_t(k)], k), 'g', 6),
                             regionalUnit(k));
        offset += QStringLiteral("\nRegional of \"%1\": %2.")
                      .arg(request.regionals[s]->label(), terms.join(QStringLiteral(", ")));
    }
    // The offset text goes in with the last arg() call because it can hold set labels: a label
    // containing "%1" would be filled in by any later call.
    QString summary = QStringLiteral("RMS over %1 measured points: before %2, after %3.\n%4")
                          .arg(fit.points)
                          .arg(grav(fit.rmsBefore), grav(fit.rmsAfter), offset);
    if (fit.weightedPoints > 0)
        summary = QStringLiteral("RMS (unweighted) over %1 measured points: before %2, after %3.\n"
                                 "Weighted RMS: before %4, after %5. Chi-square per station over "
                                 "%6 points with an uncertainty: before %7, after %8.\n%9")
                      .arg(fit.points)
                      .arg(grav(fit.rmsBefore), grav(fit.rmsAfter), grav(fit.weightedRmsBefore),
                          grav(fit.weightedRmsAfter))
                      .arg(fit.weightedPoints)
                      .arg(QString::number(fit.chiSquareBefore, 'g', 3),
                          QString::number(fit.chiSquareAfter, 'g', 3), offset);
    // A fit can succeed and still carry a warning. Apply is then enabled all the same, and
    // applySlot() asks before it goes on.
    showMessage(fit.warning.isEmpty() ? summary : summary + QLatin1Char('\n') + fit.warning,
        !fit.warning.isEmpty());
    // These members describe one fit and must be set together. Whether the sets are the best-fit
    // sets is settled here, for the sets that were fitted, and not looked up again at Apply.
    result = fit;
    fittedbodies = request.bodies;
    fittedoffset = fit.offsetFitted;
    fittedregionals = request.regionals;
    fittedbestfitsets = setsAreBestFitSets();
    ui.applybutton->setEnabled(true);
}

void DensityFitUI::applySlot()
{
    if (!result)
        return;
    // Cancel is the default button, so a quick Enter does not apply doubtful values. Backing out
    // leaves the result and the Apply button as they were.
    if (!result->warning.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
            result->warning + QStringLiteral("\n\nApply these values anyway?"),
            QMessageBox::Apply | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Apply)
            return;
    }
    // The offset mode is read from the project now, while the other choices are those kept by
    // Compute.
    const std::optional<double> offset
        = offsetToApply(project->getOffsetType(), fittedoffset, fittedbestfitsets, result->offset);
    std::vector<Project::FittedRegional> regionals;
    for (int s = 0; s < fittedregionals.size(); ++s)
        regionals.push_back({ fittedregionals[s], result->regionals[size_t(s)] });
    // Densities, offset and regionals go over in one call; the values match fittedbodies index by
    // index.
    project->applyFittedValues(fittedbodies, result->values, offset, regionals);
    // A result is applied once. It is reset here without invalidate(), which would blank the
    // fitted columns and replace the summary; both stay for the user to read.
    result.reset();
    ui.applybutton->setEnabled(false);
    showCurrentValues();
    // Keeps the fit's summary and adds a line to it, in the plain colour even if the summary ended
    // in a warning.
    showMessage(QStringLiteral("%1\nApplied.").arg(ui.resultlabel->text()), false);
}

// Editing also finishes when the user just leaves the field, so an equal reference returns early
// and makes no change to the project. An unreadable text is told by ok, as an empty optional with
// ok set is a value of its own: no reference.
void DensityFitUI::referenceEditedSlot()
{
    bool ok = false;
    const std::optional<double> reference
        = ReferenceDensityUI::referenceOf(ui.referencedensity, ok);
    // A text that is no density stays marked in its field; the reference stays as it is.
    if (!ok || reference == project->getReferenceDensity())
        return;
    project->setReferenceDensity(reference);
    showReferenceNote();
    // Bounds are on the contrast, density less reference, so a fit made with the old reference no
    // longer answers the bounds shown.
    invalidate();
}

void DensityFitUI::showReferenceNote()
{
    // The bounds, like the plausibility of a value, are on the contrast; the values fitted are
    // the bodies' densities.
    const bool reference = project->getReferenceDensity().has_value();
    ui.referencenote->setText(reference
            ? QStringLiteral("Densities are rock densities; bounds are on the contrast, density "
                             "less reference.")
            : QStringLiteral("Densities are contrasts."));
    ui.bodies->horizontalHeaderItem(LowerColumn)
        ->setText(reference ? QStringLiteral("Lower contrast") : QStringLiteral("Lower bound"));
    ui.bodies->horizontalHeaderItem(UpperColumn)
        ->setText(reference ? QStringLiteral("Upper contrast") : QStringLiteral("Upper bound"));
}

void DensityFitUI::showMessage(const QString& text, bool warning)
{
    ui.resultlabel->setText(text);
    // The empty style sheet takes the colour of an earlier warning off again.
    ui.resultlabel->setStyleSheet(warning ? QString(warningstyle) : QString());
}
