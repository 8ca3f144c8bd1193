#pragma once

#include <QDoubleSpinBox>
#include <QString>

// A spin box for a coordinate, typed as the number fields read it: the C locale, an exponent
// allowed ("7.1225e6"). A text that is no number in the box's range is never read as another
// number (a spin box of its own would drop the "e" of "1e300" and read 1300): it stays as typed
// and is marked while the user types, and the box refuses it when the user presses Enter or
// leaves (refused is emitted and the box shows its value again). A plain number in range is
// taken key by key, as a spin box does; one with an exponent is taken at Enter.
class NumberSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    // Why the text is no number the box takes, as its tool tip says it; empty when it is one.
    QString problem() const;
    // A refusal by the box's owner of the value shown (a section whose ends meet), marked like a
    // typo until the value changes; an empty text clears it.
    void setRefusal(const QString& why);
    QString refusal() const { return ownrefusal; }
    // Shows the start of the text: the sign and the leading digits.
    void showStart();

signals:
    // The text was left or entered while it was no number in range; the box shows its value.
    void refused(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateMark();
    QString ownrefusal;
};
