#include "editors/numberspinbox.h"
#include "editors/numberfield.h"
#include <QLineEdit>
#include <cmath>

namespace {

// Whether text could still become a number as more is typed: signs, digits, a point and an
// exponent in their places.
bool partialNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool point = false, exponent = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            continue;
        if (c == QLatin1Char('.') && !point && !exponent) {
            point = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !exponent && i > 0) {
            exponent = true;
            if (i + 1 < n && (text[i + 1] == QLatin1Char('-') || text[i + 1] == QLatin1Char('+')))
                ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool hasExponent(const QString& text)
{
    return text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

}

NumberSpinBox::NumberSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberSpinBox::updateMark);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this]() {
        ownrefusal.clear();
        updateMark();
    });
}

QValidator::State NumberSpinBox::validate(QString& text, int&) const
{
    const QString t = text.trimmed();
    const std::optional<double> v = NumberField::parse(t);
    if (!v)
        return partialNumber(t) ? QValidator::Intermediate : QValidator::Invalid;
    if (*v < minimum() || *v > maximum() || hasExponent(t))
        return QValidator::Intermediate;
    // More decimals than the box shows are rounded to them at Enter, not key by key.
    const int point = t.indexOf(QLatin1Char('.'));
    if (point >= 0 && t.size() - point - 1 > decimals())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void NumberSpinBox::fixup(QString& input) const
{
    const std::optional<double> v = NumberField::parse(input.trimmed());
    if (v && *v >= minimum() && *v <= maximum()) {
        input = textFromValue(*v);
        return;
    }
    // The spin box puts its value back; the owner hears of the text it gave up.
    emit const_cast<NumberSpinBox*>(this)->refused(input);
}

double NumberSpinBox::valueFromText(const QString& text) const
{
    const std::optional<double> v = NumberField::parse(text.trimmed());
    return v ? *v : value();
}

QString NumberSpinBox::textFromValue(double value) const
{
    // The C locale, as every number field writes.
    return QString::number(value, 'f', decimals());
}

QString NumberSpinBox::problem() const
{
    return NumberField::problem(lineEdit()->text(), minimum(), maximum());
}

void NumberSpinBox::setRefusal(const QString& why)
{
    ownrefusal = why;
    updateMark();
}

void NumberSpinBox::showStart()
{
    lineEdit()->setCursorPosition(0);
}

void NumberSpinBox::focusOutEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusOutEvent(event);
    lineEdit()->setCursorPosition(0);
}

void NumberSpinBox::updateMark()
{
    const QString why = problem();
    NumberField::mark(this, why.isEmpty() ? ownrefusal : why);
}
