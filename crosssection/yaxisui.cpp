/*
 * Fills a dialog with a vertical axis and reads it back, converting from SI to display units on
 * the way in and back on the way out. setYAxis writes each number both into its field and into the
 * field's last valid value; after that, a finished edit either updates that value or restores the
 * field from it. Apply closes the dialog only in automatic mode or when the manual range passes
 * rangeProblem, and getYAxis then gives the result.
 */
#include "crosssection/yaxisui.h"
#include "crosssection/crosssection.h"
#include "model/units.h"
#include <QLabel>
#include <cmath>

YAxisUI::YAxisUI(CrossSection* section)
    : QDialog(section)
    , section(section)
{
    ui.setupUi(this);
    // Says why Apply did nothing, under the fields it concerns.
    rangemessage = new QLabel(this);
    rangemessage->setObjectName(QStringLiteral("rangemessage"));
    rangemessage->setStyleSheet(QStringLiteral("color: #b00000"));
    rangemessage->setWordWrap(true);
    rangemessage->hide();
    // Two places after the manual button means below the one item that follows it in the layout,
    // so reordering the form moves the message.
    ui.verticalLayout->insertWidget(ui.verticalLayout->indexOf(ui.manual) + 2, rangemessage);
    connect(ui.applybutton, &QPushButton::clicked, this, &YAxisUI::applySlot);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &YAxisUI::reject);
    connect(ui.automatic, &QRadioButton::clicked, this, &YAxisUI::automaticClicked);
    connect(ui.manual, &QRadioButton::clicked, this, &YAxisUI::manualClicked);
    connect(ui.ymin, &QLineEdit::editingFinished, this, &YAxisUI::setYMinFromLineEdit);
    connect(ui.ymax, &QLineEdit::editingFinished, this, &YAxisUI::setYMaxFromLineEdit);
    connect(ui.tick0, &QLineEdit::editingFinished, this, &YAxisUI::setTick0FromLineEdit);
    connect(
        ui.tickinterval, &QLineEdit::editingFinished, this, &YAxisUI::setTickIntervalFromLineEdit);

    setYAxis(section->getYAxis());
}

void YAxisUI::setYAxis(const ProfileYAxis& axis)
{
    // setChecked does not emit clicked, so the slot that enables or disables the fields has to be
    // called here as well.
    if (axis.automatic) {
        ui.automatic->setChecked(true);
        automaticClicked();
    } else {
        ui.manual->setChecked(true);
        manualClicked();
    }
    const struct
    {
        QLineEdit* field;
        double value;
        // A reference, so that writing to it in the loop below sets the member although the array
        // is const.
        double& last;
    } fields[] = {
        { ui.ymin, axis.low, lastymin },
        { ui.ymax, axis.high, lastymax },
        { ui.tick0, axis.tick0, lasttick0 },
        { ui.tickinterval, axis.tickinterval, lasttickinterval },
    };
    for (const auto& f : fields) {
        QString text = QString::number(Units::siToDisplayGrav(f.value), 'g', 6);
        f.field->setText(text);
        // Taken from the text, not from the axis, so a restored field shows what it showed before:
        // 1.23456789 is displayed and remembered as 1.23457.
        f.last = text.toDouble();
    }
    for (QLabel* label : { ui.rangeu, ui.tick0u, ui.tickintervalu })
        label->setText(Units::gravSuffix());
}

ProfileYAxis YAxisUI::getYAxis() const
{
    ProfileYAxis axis;
    axis.automatic = ui.automatic->isChecked();
    axis.low = Units::displayToSiGrav(ui.ymin->text().toDouble());
    axis.high = Units::displayToSiGrav(ui.ymax->text().toDouble());
    axis.tick0 = Units::displayToSiGrav(ui.tick0->text().toDouble());
    axis.tickinterval = Units::displayToSiGrav(ui.tickinterval->text().toDouble());
    return axis;
}

QString YAxisUI::rangeProblem(double low, double high)
{
    // Comparisons with a NaN are false, so such a range falls through the first two tests to the
    // last. 5 to 5 is empty, 10 to 2 is reversed.
    if (low == high)
        return QStringLiteral("The range is empty: the upper value must be above the lower one.");
    if (high < low)
        return QStringLiteral(
            "The range is reversed: the upper value must be above the lower one.");
    if (std::isnan(low) || std::isnan(high))
        return QStringLiteral("The range needs two numbers.");
    return QString();
}

void YAxisUI::applySlot()
{
    // In automatic mode the manual fields are disabled and their range is not judged, so leftover
    // numbers cannot keep the dialog open.
    if (ui.manual->isChecked()) {
        const QString problem
            = rangeProblem(ui.ymin->text().toDouble(), ui.ymax->text().toDouble());
        if (!problem.isEmpty()) {
            rangemessage->setText(problem);
            rangemessage->show();
            ui.ymax->setFocus();
            return;
        }
    }
    rangemessage->hide();
    accept();
}

void YAxisUI::setManualWidgetsEnabled(bool enabled)
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { ui.ymin, ui.to, ui.ymax, ui.rangeu, ui.havetickat,
            ui.tick0, ui.tick0u, ui.andatintervalsof, ui.tickinterval, ui.tickintervalu })
        w->setEnabled(enabled);
}

void YAxisUI::automaticClicked()
{
    setManualWidgetsEnabled(false);
}

void YAxisUI::manualClicked()
{
    setManualWidgetsEnabled(true);
}

void YAxisUI::acceptNumber(QLineEdit* field, double& lastvalid)
{
    bool ok = false;
    double v = field->text().toDouble(&ok);
    if (ok)
        lastvalid = v;
    else
        field->setText(QString::number(lastvalid, 'g', 6));
}

void YAxisUI::setYMinFromLineEdit()
{
    acceptNumber(ui.ymin, lastymin);
}

void YAxisUI::setYMaxFromLineEdit()
{
    acceptNumber(ui.ymax, lastymax);
}

void YAxisUI::setTick0FromLineEdit()
{
    acceptNumber(ui.tick0, lasttick0);
}

void YAxisUI::setTickIntervalFromLineEdit()
{
    acceptNumber(ui.tickinterval, lasttickinterval);
}
