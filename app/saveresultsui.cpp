/*
 * Writes an observation set's measured and modelled gravity to a text file, with a live preview.
 * Each change of an option runs updatePreview(), which rebuilds the whole text from the set and
 * keeps it in results. saveSlot() writes that same string and computes nothing itself, so the file
 * holds what the preview was given. The constructor must therefore build the text once before the
 * user can save.
 */
#include "app/saveresultsui.h"
#include "model/filewriting.h"
#include "model/logsink.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "observation/resultstext.h"
#include <QFileDialog>
#include <QMessageBox>
#include <QTextStream>

SaveResultsUI::SaveResultsUI(QWidget* parent, ObservationSet* set)
    : QDialog(parent)
    , observationset(set)
{
    ui.setupUi(this);
    // Modeless and opened anew by every use: it must go away when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.savebutton, &QPushButton::clicked, this, &SaveResultsUI::saveSlot);
    for (QLineEdit* edit : { ui.header, ui.otherstring, ui.nodata })
        connect(edit, &QLineEdit::textChanged, this, &SaveResultsUI::updatePreview);
    // clicked comes once for a choice by the user, where toggled would also come from the button
    // that loses the mark and build the text twice.
    for (QRadioButton* button : { ui.tab, ui.semicolon, ui.comma, ui.space, ui.other })
        connect(button, &QRadioButton::clicked, this, &SaveResultsUI::updatePreview);
    connect(ui.residual, &QCheckBox::toggled, this, &SaveResultsUI::updatePreview);
    if (set) {
        // A dialog whose set has left the model has nothing left to save.
        connect(set, &QObject::destroyed, this, &QWidget::close);
        ui.header->setText(
            QStringLiteral("Gravity results for \"") + set->getName() + QStringLiteral("\""));
    }
    // Up to twelve significant digits, as the default of six could round the marker. The text is
    // only a starting value: the user may replace it, and the preview takes whatever the field
    // holds.
    ui.nodata->setText(QString::number(ObservationSet::nodata, 'g', 12));
    updatePreview();
}

// The text of the "other" field is used as typed, so it may be several characters or none. Tab
// also serves when no button is checked.
QString SaveResultsUI::delimiter() const
{
    if (ui.tab->isChecked())
        return QStringLiteral("\t");
    if (ui.semicolon->isChecked())
        return QStringLiteral(";");
    if (ui.comma->isChecked())
        return QStringLiteral(",");
    if (ui.space->isChecked())
        return QStringLiteral(" ");
    if (ui.other->isChecked())
        return ui.otherstring->text();
    return QStringLiteral("\t");
}

void SaveResultsUI::updatePreview()
{
    ResultsText::Options options;
    options.header = ui.header->text();
    options.delimiter = delimiter();
    options.nodata = ui.nodata->text();
    options.distanceunit = Units::distanceSuffix();
    options.gravityunit = Units::gravSuffix();
    options.residual = ui.residual->isChecked();
    // Without a set these three are false and the rows stay empty, so the text is still built from
    // the options alone.
    options.stations = observationset && observationset->hasStationIds();
    options.regional = observationset && observationset->hasRegional();
    options.uncertainties = observationset && observationset->hasUncertainties();
    std::vector<ResultsText::Row> rows;
    if (observationset) {
        const std::vector<Point>& points = observationset->pointList();
        // Read in step with the points: emp[i] belongs to points[i], so this list must be at least
        // as long.
        const std::vector<double>& emp = observationset->empGravityList();
        rows.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            ResultsText::Row row;
            row.x = Units::siToDisplayDistance(points[i].x);
            row.y = Units::siToDisplayDistance(points[i].y);
            row.z = Units::siToDisplayDistance(points[i].z);
            // The no-data value is a marker, not a gravity: it is never converted.
            if (emp[i] != ObservationSet::nodata)
                row.measured = Units::siToDisplayGrav(emp[i]);
            // A set with a regional writes it apart from the bodies' modelled values.
            const double regional = observationset->getRegionalEffect(int(i));
            // Subtracted in SI, before the conversion. An offset effect of 12 with a regional of 3
            // gives 9 as modelled and 3 as regional, which add up to the 12 again.
            row.modelled
                = Units::siToDisplayGrav(observationset->getOffsetGravityEffect(int(i)) - regional);
            row.regional = Units::siToDisplayGrav(regional);
            if (options.stations)
                row.station = observationset->stationId(int(i));
            // Only a positive uncertainty is written to the row; for zero the field keeps its
            // initial state.
            if (observationset->uncertainty(int(i)) > 0)
                row.uncertainty = Units::siToDisplayGrav(observationset->uncertainty(int(i)));
            rows.push_back(row);
        }
    }
    results = ResultsText::build(options, rows);
    // Plain text: a header such as "<b>" must show as typed, not as markup.
    ui.preview->setPlainText(results);
}

// Asks for a file and writes the text last built, as UTF-8. The dialog closes only after a
// successful write. Cancelling the file dialog or a failed write leaves it open with its options
// as they are, so the user can try another place.
void SaveResultsUI::saveSlot()
{
    QFileDialog dialog(this, QStringLiteral("Save Results"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog.setNameFilter(QStringLiteral("Text file (*.txt)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().first();
    if (!file.endsWith(QStringLiteral(".txt")))
        file += QStringLiteral(".txt");

    QString reason;
    // reason is filled for the failure case and goes both to the log and into the message box.
    const bool written = writeWholeFile(file, results.toUtf8(), &reason);
    if (!written) {
        // The user must never believe the results are on disk when they are not.
        logline(QStringLiteral("Results could not be written to ") + file + QStringLiteral(": ")
            + reason);
        QMessageBox::warning(this, QStringLiteral("Save Results"),
            QStringLiteral("The results could not be written to\n") + file + QStringLiteral("\n\n")
                + reason);
        return;
    }
    // Written: the dialog has done its work.
    accept();
}
