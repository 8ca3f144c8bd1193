/*
 * Lets the user pick where the gravity offset comes from and hands the choice back as a value,
 * without changing the project itself. setSettings() fills the form, the slots enable the fields
 * that fit the chosen mode, applySlot() closes the dialog only on a usable choice, and settings()
 * then reads the form. Sets are matched to combo box entries by position, and the project's list
 * is fetched anew each time, so it must not change while the dialog is in use.
 */
#include "app/offsetui.h"
#include "editors/numberfield.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QMessageBox>
#include <algorithm>

OffsetUI::OffsetUI(QWidget* parent, Project* project)
    : QDialog(parent)
    , project(project)
{
    ui.setupUi(this);
    // The form's own minimum size is smaller than its longest row; open wide enough to show it.
    resize(size().expandedTo(sizeHint()));
    connect(ui.applybutton, &QPushButton::clicked, this, &OffsetUI::applySlot);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &OffsetUI::reject);
    // clicked fires for the user only, not for setChecked(), which is why setSettings() calls
    // these slots itself.
    connect(ui.bestfit, &QRadioButton::clicked, this, &OffsetUI::bestfitClickedSlot);
    connect(ui.anchor, &QRadioButton::clicked, this, &OffsetUI::anchorClickedSlot);
    connect(ui.manual, &QRadioButton::clicked, this, &OffsetUI::manualClickedSlot);
    // A typed text stays as typed; while it is no number the field is marked and Apply refuses.
    NumberField::watch(ui.manualoffset, QStringLiteral("manual offset"));
    connect(ui.anchorset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &OffsetUI::anchorsetChanged);
    // What the model adds now, before any choice made here is applied.
    ui.offsetinuse->setText(QStringLiteral("Offset in use: ")
        + offsetInUseText(project->gravityOffset(), project->getOffsetType()));
}

QString OffsetUI::offsetInUseText(double offset, Project::Offsettype type)
{
    QString mode;
    switch (type) {
    case Project::MANUAL:
        mode = QStringLiteral("manual");
        break;
    case Project::ANCHOR:
        mode = QStringLiteral("anchor point");
        break;
    case Project::BESTFIT:
        mode = QStringLiteral("best fit");
        break;
    }
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::number(Units::siToDisplayGrav(offset), 'g', 6), Units::gravSuffix(), mode);
}

int OffsetUI::leadingNumber(const QString& text)
{
    bool ok = false;
    // Takes the text before the first space: "12  (100, 0, 5)" gives 12, while "Select empirical
    // data point" fails to convert and gives -1.
    const int n = text.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? n : -1;
}

void OffsetUI::bestfitClickedSlot()
{
    ui.anchorset->setEnabled(false);
    ui.anchorpoint->setEnabled(false);
    ui.manualoffset->setEnabled(false);
}

void OffsetUI::anchorClickedSlot()
{
    ui.anchorset->setEnabled(true);
    ui.anchorpoint->setEnabled(true);
    ui.manualoffset->setEnabled(false);
}

void OffsetUI::manualClickedSlot()
{
    ui.anchorset->setEnabled(false);
    ui.anchorpoint->setEnabled(false);
    ui.manualoffset->setEnabled(true);
}

void OffsetUI::setManualOffsetValue(double d)
{
    ui.manualoffset->setText(QString::number(d, 'g', 6));
}

void OffsetUI::anchorsetChanged(int index)
{
    ui.anchorpoint->clear();
    // Entry 0 is the prompt and -1 means an emptied combo box; both leave the point list empty.
    if (index < 1)
        return;
    ui.anchorpoint->addItem(QStringLiteral("Select empirical data point"));
    const std::vector<ObservationSet*> sets = project->observationSets();
    // The prompt shifts the sets by one, so entry 1 is sets[0].
    if (index - 1 < int(sets.size())) {
        ObservationSet* set = sets[index - 1];
        const std::vector<Point>& points = set->pointList();
        const std::vector<double>& values = set->empGravityList();
        for (size_t i = 0; i < values.size() && i < points.size(); ++i) {
            // Skipped points make entry positions differ from point indices. If point 1 has no
            // data, entry 1 is point 0 and entry 2 is point 2, so the index has to be carried in
            // the text.
            if (values[i] == ObservationSet::nodata)
                continue;
            // Each arg() fills the lowest marker left, so the calls follow the marker numbers and
            // not their places in the text. The entry must start with the index and a space, since
            // leadingNumber() reads it back.
            ui.anchorpoint->addItem(QStringLiteral("%1  (%2, %3, %4)%6  %5%7")
                                        .arg(int(i))
                                        .arg(Units::siToDisplayDistance(points[i].x))
                                        .arg(Units::siToDisplayDistance(points[i].y))
                                        .arg(Units::siToDisplayDistance(points[i].z))
                                        .arg(Units::siToDisplayGrav(values[i]))
                                        .arg(Units::distanceSuffix())
                                        .arg(Units::gravSuffix()));
        }
    }
    // Only the prompt was added. The notice takes its place at entry 0, so applySlot() refuses it
    // just like the prompt.
    if (ui.anchorpoint->count() == 1) {
        ui.anchorpoint->clear();
        ui.anchorpoint->addItem(QStringLiteral("[No empirical points in this observation set]"));
    }
}

void OffsetUI::applySlot()
{
    if (ui.bestfit->isChecked()) {
        accept();
    } else if (ui.anchor->isChecked()) {
        // Both lists need an entry past their prompt. Otherwise the dialog stays open after the
        // message and the input is kept.
        if (ui.anchorset->currentIndex() > 0 && ui.anchorpoint->currentIndex() > 0)
            accept();
        else
            QMessageBox::information(this, QStringLiteral("Invalid Anchor"),
                QStringLiteral("Please select a valid observation point to serve as your anchor."),
                QMessageBox::Ok);
    } else if (ui.manual->isChecked()) {
        if (manualOffsetParses())
            accept();
        else
            QMessageBox::information(this, QStringLiteral("Invalid Manual Offset"),
                QStringLiteral("You entered an invalid manual offset."), QMessageBox::Ok);
    }
}

void OffsetUI::setSettings(const OffsetSettings& settings)
{
    // Kept as the source of whatever the form leaves undecided when settings() is called.
    initial = settings;
    switch (settings.type) {
    case Project::MANUAL:
        ui.manual->setChecked(true);
        manualClickedSlot();
        break;
    case Project::ANCHOR:
        ui.anchor->setChecked(true);
        anchorClickedSlot();
        break;
    case Project::BESTFIT:
        ui.bestfit->setChecked(true);
        bestfitClickedSlot();
        break;
    }
    const std::vector<ObservationSet*> sets = project->observationSets();
    ui.anchorset->clear();
    ui.anchorset->addItem(QStringLiteral("Select Observationset"));
    for (ObservationSet* set : sets)
        ui.anchorset->addItem(set->getName());
    // An anchor set that is null or no longer in the project is not found and selects the prompt.
    const auto anchorpos = std::find(sets.begin(), sets.end(), settings.anchorset);
    ui.anchorset->setCurrentIndex(anchorpos == sets.end() ? 0 : int(anchorpos - sets.begin()) + 1);
    // Setting the current entry does not signal when it stays at 0; fill the point list anyway.
    anchorsetChanged(ui.anchorset->currentIndex());
    // Stays at the prompt if the stored point is not listed, for example because it has no
    // measured value.
    int pointentry = 0;
    for (int k = 1; k < ui.anchorpoint->count(); ++k) {
        if (leadingNumber(ui.anchorpoint->itemText(k)) == settings.anchorindex) {
            pointentry = k;
            break;
        }
    }
    ui.anchorpoint->setCurrentIndex(pointentry);
    setManualOffsetValue(Units::siToDisplayGrav(settings.manualoffset));
    ui.manualoffsetu->setText(Units::gravSuffix());
}

OffsetSettings OffsetUI::settings() const
{
    // Starting from the old settings keeps the values of the modes not chosen: switching to best
    // fit retains the anchor set and point.
    OffsetSettings chosen = initial;
    if (ui.bestfit->isChecked()) {
        chosen.type = Project::BESTFIT;
    } else if (ui.anchor->isChecked()) {
        const std::vector<ObservationSet*> sets = project->observationSets();
        const int setentry = ui.anchorset->currentIndex();
        if (setentry <= 0 || setentry > int(sets.size())) {
            chosen.type = Project::BESTFIT;
        } else {
            chosen.type = Project::ANCHOR;
            chosen.anchorset = sets[setentry - 1];
            // The index comes from the entry's text, not its position, because points without data
            // are not listed.
            if (ui.anchorpoint->currentIndex() > 0)
                chosen.anchorindex = leadingNumber(ui.anchorpoint->currentText());
        }
    } else if (ui.manual->isChecked()) {
        chosen.type = Project::MANUAL;
    }
    // Read in every mode, so a number in the disabled field is carried along too. The field holds
    // display units and the settings hold SI.
    if (const std::optional<double> typed = NumberField::parse(ui.manualoffset->text()))
        chosen.manualoffset = Units::displayToSiGrav(*typed);
    return chosen;
}

bool OffsetUI::manualOffsetParses() const
{
    // Tests that a number is present, not its value, so a typed 0 is valid.
    return NumberField::parse(ui.manualoffset->text()).has_value();
}
