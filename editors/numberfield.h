#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <limits>
#include <optional>

class QLineEdit;
class QWidget;

// A line edit that holds one number, typed as the C locale writes it ("12.5", "-3", "1e5"). A
// text that is not a number in the field's range is never turned into some other number: the
// field is marked (a red frame and a tool tip saying what it expects) while the user types, and
// check() refuses it before a dialog applies anything. Out of the user's hands the field shows the
// start of its text. The static functions serve any text, the
// cells of a table included.
class NumberField : public QObject
{
    Q_OBJECT

public:
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    // Watches edit, which owns the watcher. name is the field as messages call it (its label).
    static NumberField* watch(QLineEdit* edit, const QString& name, double minimum = -unbounded,
        double maximum = unbounded);
    // The watcher of edit, or null.
    static NumberField* of(const QLineEdit* edit);

    // The number the text stands for in the C locale, blanks around it allowed. "nan", "inf" and
    // numbers beyond the range of a double are no numbers here: they would spread into every
    // modelled value.
    static std::optional<double> parse(const QString& text);
    // parse, or -infinity or +infinity for "-inf", "inf", "+inf", "-∞", "∞" or "+∞" (any case,
    // blanks around allowed): for a value that may stand for no end, such as a vertex across.
    static std::optional<double> parseWithInfinity(const QString& text);
    // Why the text is not a number from minimum to maximum, as the field's tool tip says it; an
    // empty text when it is one.
    static QString problem(const QString& text, double minimum = -unbounded,
        double maximum = unbounded, bool infinity = false);
    // A value as the fields show it: the shortest decimal text that reads back as the same
    // double, never with an exponent, without a minus on zero.
    static QString format(double value);
    // The value shown as typed: the shortest decimal text (in format's notation) whose number,
    // taken back to the stored unit by toStored, is stored. A density of 350 kg/m^3 shows as
    // 0.35 g/cm^3, although 350 * 0.001 is 0.35000000000000003. format(shown) when no text up
    // to 17 digits reads back (a unit pair that is not exactly inverse) or toStored is null.
    static QString formatStored(double stored, double shown, double (*toStored)(double));
    // Shows shown (the stored value in display units) in edit, as formatStored writes it, and
    // remembers stored, the value in SI units, with the text, so that storedValue can give it
    // back while the text is unchanged. Without toStored the text is format(shown).
    static void show(
        QLineEdit* edit, double stored, double shown, double (*toStored)(double) = nullptr);
    // The value for the body: the remembered stored value while the text is the one shown, else
    // the number typed converted by toStored. The field must have passed allValid() or check().
    static double storedValue(const QLineEdit* edit, double (*toStored)(double));
    // Draws the mark on widget while problem is not empty, with problem as its tool tip.
    static void mark(QWidget* widget, const QString& problem);
    // Tells the user that the field called name does not hold a number.
    static void refuse(
        QWidget* parent, const QString& name, const QString& text, const QString& problem);
    // True when every watched edit holds a number in its range. Otherwise the first that does
    // not is named in a message box and gets the focus, and the answer is false.
    static bool check(QWidget* parent, const QList<QLineEdit*>& edits);
    // As check, without asking anything of the user.
    static bool allValid(const QList<QLineEdit*>& edits);
    // The number in a field that allValid() or check() accepted (NaN in any other field, so that
    // a missed check cannot pass for a number).
    static double value(const QLineEdit* edit);

    // An empty (or blank) text passes too, for a value that may be left out; value() gives NaN
    // for it and isLeftEmpty() tells it.
    void allowEmpty();
    // "-inf" and "inf" pass too (parseWithInfinity); value() gives them.
    void allowInfinity();
    static bool isLeftEmpty(const QLineEdit* edit);

    QString name() const { return fieldname; }
    // Why the field's text is no number in its range, or an empty text.
    QString problem() const;

protected:
    // A field that is not being edited shows the start of its text: the sign and the leading
    // digits, not the end a long number was scrolled to.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumberField(QLineEdit* edit, const QString& name, double minimum, double maximum);
    void update();
    // Makes the field wide enough for every number of its range.
    void fitWidth();

    QLineEdit* edit;
    QString fieldname;
    double minimum;
    double maximum;
    bool emptyallowed = false;
    bool infinityallowed = false;
};
