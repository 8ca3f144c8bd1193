/*
 * Makes the colour icons, runs the colour choice and labels a density field with the contrast it
 * gives. A chosen colour goes only to *pending and the button; the body gets it later, in
 * applyIdentity. The contrast label is set once when the body is shown and again on each text
 * change.
 */
#include "editors/editorsupport.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QPixmap>
#include <algorithm>
#include <cmath>

QIcon EditorSupport::colorIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

bool EditorSupport::chooseColor(const MassItem* item, QColor* pending, QAbstractButton* button)
{
    const QColor initial = item ? item->getColor() : *pending;
    const QColor chosen = QColorDialog::getColor(initial, nullptr, QString());
    if (!chosen.isValid())
        return false;
    *pending = chosen;
    button->setIcon(colorIcon(chosen));
    return true;
}

QString EditorSupport::contrastText(std::optional<double> typed, double reference)
{
    const double shown = Units::siToDisplayDensity(reference);
    // Negative zero compares equal to 0 and is replaced, so it does not print as "-0".
    const auto number = [](double v) { return QString::number(v == 0 ? 0.0 : v, 'g', 6); };
    if (!typed)
        return QStringLiteral("%1 (reference %2)").arg(Units::densitySuffix(), number(shown));
    // In display units the two may differ by a rounding where the contrast is 0 (2.67 g/cm^3
    // typed against 2670 kg/m^3).
    double contrast = *typed - shown;
    // The tolerance scales with the larger value: near 2.67 it is about 2.7e-12, so a rounding of
    // 4e-16 counts as 0 and reads "+0".
    if (std::abs(contrast) <= 1e-12 * std::max(std::abs(*typed), std::abs(shown)))
        contrast = 0;
    return QStringLiteral("%1 (contrast %2%3 against %4)")
        .arg(Units::densitySuffix(), contrast < 0 ? QString() : QStringLiteral("+"),
            number(contrast), number(shown));
}

void EditorSupport::showContrast(QLineEdit* density, QLabel* unit, const MassItem* item)
{
    if (!item->hasReferenceDensity())
        return;
    const double reference = item->getReferenceDensity();
    // Captures copies, since the connection below keeps the closure after this call returns.
    const auto update = [density, unit, reference]() {
        unit->setText(contrastText(NumberField::parse(density->text()), reference));
    };
    update();
    // Once per field, however often the editor shows its body.
    if (!density->property("contrastshown").toBool()) {
        // The mark sits on the field itself, as this class holds no state.
        density->setProperty("contrastshown", true);
        QObject::connect(density, &QLineEdit::textChanged, unit, update);
    }
}
