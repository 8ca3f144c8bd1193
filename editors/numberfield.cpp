#include "editors/numberfield.h"
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

NumberField::NumberField(QLineEdit* edit, const QString& name, double minimum, double maximum)
    : QObject(edit)
    , edit(edit)
    , fieldname(name)
    , minimum(minimum)
    , maximum(maximum)
{
    // textChanged, not textEdited: a text the program puts in is judged like a typed one.
    connect(edit, &QLineEdit::textChanged, this, &NumberField::update);
    // A text the program puts in (setText clears the modified flag that typing sets) leaves the
    // cursor at its end, which scrolls a long number to its last digits.
    connect(edit, &QLineEdit::textChanged, this, [edit]() {
        if (!edit->isModified())
            edit->setCursorPosition(0);
    });
    edit->installEventFilter(this);
    edit->setCursorPosition(0);
    update();
    if (std::isfinite(minimum) && std::isfinite(maximum))
        fitWidth();
}

void NumberField::fitWidth()
{
    // Wide enough for the longest number of the range, as a spin box would be; a line edit's
    // own minimum is a few characters, which a tight dialog layout would give it.
    const QFontMetrics metrics = edit->fontMetrics();
    const int text = std::max(
        metrics.horizontalAdvance(format(minimum)), metrics.horizontalAdvance(format(maximum)));
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    // 2 + 2 pixels: the line edit's own fixed margin on each side of the text.
    const QSize content(text + margins.left() + margins.right() + 4, metrics.height());
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, edit).width());
}

NumberField* NumberField::watch(
    QLineEdit* edit, const QString& name, double minimum, double maximum)
{
    return new NumberField(edit, name, minimum, maximum);
}

NumberField* NumberField::of(const QLineEdit* edit)
{
    return edit ? edit->findChild<NumberField*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

std::optional<double> NumberField::parse(const QString& text)
{
    // QString::toDouble reads the C locale whatever the user's locale: a decimal point, no
    // group separators. It fails on overflow and underflow.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> NumberField::parseWithInfinity(const QString& text)
{
    QString t = text.trimmed().toLower();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    if (t == QLatin1String("inf") || t == QStringLiteral("\u221e"))
        return negative ? -unbounded : unbounded;
    return parse(text);
}

QString NumberField::problem(const QString& text, double minimum, double maximum, bool infinity)
{
    const std::optional<double> v = infinity ? parseWithInfinity(text) : parse(text);
    if (v && (std::isinf(*v) || (*v >= minimum && *v <= maximum)))
        return QString();
    if (infinity)
        return QStringLiteral("Expected a number from %1 to %2, written with a decimal point, "
                              "such as 12.5 or 1e5, or -inf or inf for no end on that side.")
            .arg(minimum, 0, 'g', 12)
            .arg(maximum, 0, 'g', 12);
    if (std::isinf(minimum) && std::isinf(maximum))
        return QStringLiteral(
            "Expected a number, written with a decimal point, such as 12.5, -3 or 1e5.");
    return QStringLiteral(
        "Expected a number from %1 to %2, written with a decimal point, such as 12.5 or 1e5.")
        .arg(minimum, 0, 'g', 12)
        .arg(maximum, 0, 'g', 12);
}

QString NumberField::problem() const
{
    if (emptyallowed && edit->text().trimmed().isEmpty())
        return QString();
    return problem(edit->text(), minimum, maximum, infinityallowed);
}

void NumberField::allowInfinity()
{
    infinityallowed = true;
    update();
}

void NumberField::allowEmpty()
{
    emptyallowed = true;
    update();
}

bool NumberField::isLeftEmpty(const QLineEdit* edit)
{
    const NumberField* field = of(edit);
    return field && field->emptyallowed && edit->text().trimmed().isEmpty();
}

QString NumberField::format(double value)
{
    // The shortest text that reads back as the value: a field the user leaves alone must not
    // move the body by a rounding.
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString NumberField::formatStored(double stored, double shown, double (*toStored)(double))
{
    if (!toStored || !std::isfinite(shown) || shown == 0.0)
        return format(shown);
    // The C locale's digits, so that the text parses as written.
    for (int digits = 1; digits <= 17; ++digits) {
        const double v = QString::number(shown, 'g', digits).toDouble();
        if (toStored(v) == stored)
            return format(v);
    }
    return format(shown);
}

bool NumberField::eventFilter(QObject* watched, QEvent* event)
{
    // A field losing its focus as it is destroyed is no longer a line edit: qobject_cast sees
    // that, where a plain cast would call into the part already gone.
    if (watched == edit && event->type() == QEvent::FocusOut) {
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            line->setCursorPosition(0);
    }
    return QObject::eventFilter(watched, event);
}

static const char* const storedproperty = "tolvaneStoredValue";
static const char* const shownproperty = "tolvaneShownText";

void NumberField::show(QLineEdit* edit, double stored, double shown, double (*toStored)(double))
{
    const QString text = formatStored(stored, shown, toStored);
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->setProperty(storedproperty, stored);
    edit->setProperty(shownproperty, text);
}

double NumberField::storedValue(const QLineEdit* edit, double (*toStored)(double))
{
    const QVariant shown = edit->property(shownproperty);
    // Even a unit conversion there and back may differ in the last bit from what is stored.
    if (shown.isValid() && shown.toString() == edit->text())
        return edit->property(storedproperty).toDouble();
    return toStored(value(edit));
}

void NumberField::mark(QWidget* widget, const QString& problem)
{
    widget->setStyleSheet(
        problem.isEmpty() ? QString() : QStringLiteral("border: 1px solid rgb(220, 0, 0);"));
    widget->setToolTip(problem);
}

void NumberField::refuse(
    QWidget* parent, const QString& name, const QString& text, const QString& problem)
{
    QMessageBox::information(parent, QStringLiteral("Invalid Number"),
        QStringLiteral("The field \"%1\" holds \"%2\".\n%3").arg(name, text, problem),
        QMessageBox::Ok);
}

static QString problemOf(const QLineEdit* edit)
{
    const NumberField* field = NumberField::of(edit);
    return field ? field->problem() : NumberField::problem(edit->text());
}

bool NumberField::check(QWidget* parent, const QList<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits) {
        const QString why = problemOf(edit);
        if (why.isEmpty())
            continue;
        const NumberField* field = of(edit);
        refuse(parent, field ? field->name() : edit->objectName(), edit->text(), why);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

bool NumberField::allValid(const QList<QLineEdit*>& edits)
{
    for (const QLineEdit* edit : edits)
        if (!problemOf(edit).isEmpty())
            return false;
    return true;
}

double NumberField::value(const QLineEdit* edit)
{
    if (!problemOf(edit).isEmpty() || isLeftEmpty(edit))
        return std::nan("");
    const NumberField* field = of(edit);
    return field && field->infinityallowed ? *parseWithInfinity(edit->text())
                                           : *parse(edit->text());
}

void NumberField::update()
{
    mark(edit, problem());
}
