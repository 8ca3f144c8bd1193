#pragma once

#include "observation/regional.h"
#include "ui_regionalui.h"
#include <QDialog>
#include <optional>

class ObservationSet;
class Project;

// "Regional": a set's regional field, none or a polynomial of order 0 to 3 in the distance along
// its line, its coefficients typed in display units (display gravity per display distance^k) or
// marked to be found by the density fit. A set whose line has no direction (one station, or its
// first and last station in one place) can only have order 0, which the dialog says.
class RegionalUI : public QDialog
{
    Q_OBJECT
public:
    RegionalUI(QWidget* parent, const ObservationSet* set);

    // The regional as chosen; none for "None". Valid only after the fields passed accept().
    std::optional<Regional> regional() const;

    // Asks for the set's regional and, when it changed, gives it to the set as one step.
    static void edit(QWidget* parent, Project* project, ObservationSet* set);

public slots:
    void accept() override;

private:
    void orderChanged();
    QLineEdit* coefficientEdit(int k) const;

    Ui_RegionalUIClass ui;
    bool directed = true;
};
