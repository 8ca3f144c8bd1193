/*
 * Lets the user correct a guessed recipe for a text file of stations and previews how its first
 * lines would read. The lines are read once, at construction, and later steps work on that copy.
 * The controls hold the state: recipe() builds a recipe from them on demand, on top of base. A new
 * delimiter or header count refills the column choosers before the preview is redrawn; the other
 * reading options redraw only the preview. While filling is set those handlers do nothing, so
 * controls being filled are not read back halfway.
 */
#include "app/importdialog.h"
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The lines of a file read for the dialog: enough for a header and the preview.
constexpr int linesread = 200;

// A value the box does not offer selects the first entry: "none" where the box has it, otherwise
// the first column.
void selectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

}

ImportDialog::ImportDialog(const QString& path, const ImportRecipe& guessed, QWidget* parent)
    : ImportDialog(path, importFirstLines(path, linesread), guessed, parent)
{
}

// The lines come from content; path serves only for the name and the tool tip shown.
ImportDialog::ImportDialog(
    const QString& path, QIODevice& content, const ImportRecipe& guessed, QWidget* parent)
    : ImportDialog(path, importFirstLines(content, linesread), guessed, parent)
{
}

ImportDialog::ImportDialog(
    const QString& path, QStringList lines, const ImportRecipe& guessed, QWidget* parent)
    : QDialog(parent)
    , firstlines(std::move(lines))
    , base(guessed)
{
    ui.setupUi(this);
    // What the guess could not read from the names, when the recipe is the guess.
    const ImportGuess guess = guessImport(firstlines.mid(0, importguesslines));
    if (guess.recipe == guessed) {
        unnamed = guess.unnamed;
        geographic = guess.geographic;
    }
    // The preview takes the room the controls leave.
    ui.mainlayout->setStretch(1, 1);
    ui.file->setText(QFileInfo(path).fileName());
    ui.file->setToolTip(path);
    connect(ui.importbutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    // Runs before the signals are connected; the preview is drawn once, at the end of the
    // constructor.
    showRecipe(guessed);
    auto changed = [this]() {
        if (!filling)
            refreshPreview();
    };
    // The header decides the column names and the delimiter the columns themselves.
    auto columnschanged = [this]() {
        if (filling)
            return;
        // The choosers come first, because refreshPreview() reads the chosen columns back from
        // them through recipe().
        fillColumnChoosers();
        refreshPreview();
    };
    connect(
        ui.delimiter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, columnschanged);
    connect(ui.headerlines, QOverload<int>::of(&QSpinBox::valueChanged), this, columnschanged);
    connect(ui.decimalcomma, &QCheckBox::toggled, this, changed);
    for (QComboBox* box :
        { ui.xcolumn, ui.ycolumn, ui.zcolumn, ui.valuecolumn, ui.linecolumn, ui.stationcolumn,
            ui.uncertaintycolumn, ui.distanceunit, ui.elevationunit, ui.gravityunit })
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    // A column the user chooses is no longer the guess's.
    const std::pair<QComboBox*, const char*> roles[] = { { ui.xcolumn, "x" }, { ui.ycolumn, "y" },
        { ui.zcolumn, "z" }, { ui.valuecolumn, "gravity" } };
    // activated() comes only from the user's own choice, so refilling the boxes does not take a
    // role off the list. The capture makes a copy of role because C++17 lambdas cannot capture a
    // structured binding by name.
    for (const auto& [box, role] : roles) {
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, role = role]() {
            unnamed.removeAll(QLatin1String(role));
            refreshGuessNote();
        });
    }
    // The elevations keep the positions' unit unless they were given one of their own.
    connect(ui.distanceunit, QOverload<int>::of(&QComboBox::activated), this, [this](int unit) {
        // distanceshown still holds the unit from before this choice. With both boxes at index 0
        // and the user picking 1, the elevation matches the old 0 and follows to 1; had it stood
        // at 1 already, it would differ from the old unit and stay.
        if (ui.elevationunit->currentIndex() == distanceshown)
            ui.elevationunit->setCurrentIndex(unit);
        distanceshown = unit;
    });
    connect(ui.nodata, &QLineEdit::textChanged, this, changed);
    connect(ui.uncertaintyvalue, &QLineEdit::textChanged, this, changed);
    refreshPreview();
    refreshGuessNote();
}

// Lists the roles still in unnamed with the column each has at present. Columns count from 0 in
// the recipe and from 1 in the text, so index 2 reads "column 3".
void ImportDialog::refreshGuessNote()
{
    const ImportRecipe r = recipe();
    QStringList parts;
    for (const QString& role : qAsConst(unnamed)) {
        const int column = role == QLatin1String("x") ? r.xColumn
            : role == QLatin1String("y")              ? r.yColumn
            : role == QLatin1String("z")              ? r.zColumn
                                                      : r.valueColumn;
        if (column >= 0)
            parts << QStringLiteral("%1 (column %2, by its place)").arg(role).arg(column + 1);
        else if (role == QLatin1String("z"))
            parts << QStringLiteral("z (none: the stations are read at z = 0)");
        else
            parts << QStringLiteral("%1 (none)").arg(role);
    }
    QStringList note;
    if (!parts.isEmpty())
        note << QStringLiteral("No column name says which column holds %1. Check the columns "
                               "before importing.")
                    .arg(parts.join(QStringLiteral(", ")));
    if (geographic)
        note << QStringLiteral("The positions are longitude and latitude in degrees: they are "
                               "read as plain numbers, without a map projection.");
    ui.guessnote->setText(note.join(QLatin1Char(' ')));
    ui.guessnote->setVisible(!note.isEmpty());
}

QColor ImportDialog::chosenColor()
{
    return QColor(220, 235, 255);
}

QColor ImportDialog::badColor()
{
    return QColor(255, 160, 160);
}

void ImportDialog::showRecipe(const ImportRecipe& r)
{
    // Keeps the handlers quiet while the controls pass through mixtures of old and new settings.
    filling = true;
    ui.delimiter->setCurrentIndex(int(r.delimiter));
    ui.headerlines->setValue(r.headerLines);
    ui.decimalcomma->setChecked(r.decimalComma);
    ui.nodata->setText(r.noDataMarkers.join(QLatin1Char(' ')));
    ui.distanceunit->setCurrentIndex(r.distanceUnit == Units::FOOT ? 1 : 0);
    distanceshown = ui.distanceunit->currentIndex();
    ui.elevationunit->setCurrentIndex(r.zUnit() == Units::FOOT ? 1 : 0);
    ui.gravityunit->setCurrentIndex(int(r.gravityUnit));
    // The recipe holds SI, so dividing by the SI size of one unit gives the number to show: 5e-7
    // with a unit of 1e-5 reads 0.05. Zero means no uncertainty and leaves the field empty.
    ui.uncertaintyvalue->setText(r.uncertainty > 0
            ? QString::number(r.uncertainty / importGravityToSi(1, r.gravityUnit), 'g', 6)
            : QString());
    filling = false;
    // Must be set before the choosers are first filled: while they are empty, recipe() takes the
    // columns from base.
    base = r;
    fillColumnChoosers();
}

void ImportDialog::fillColumnChoosers()
{
    // Taken before the boxes are cleared, so that the present choices can be selected again
    // afterwards.
    const ImportRecipe r = recipe();
    const QStringList names = importColumnNames(firstlines, r);
    // The widest of the header and the previewed rows decides: 4 names and a row of 6 cells offer
    // 6 columns.
    int columns = names.size();
    for (const QString& l : importDataLines(firstlines, r, previewrows))
        columns = std::max(columns, int(splitImportLine(l, r, maxcolumns).size()));
    // Clearing and adding entries changes the current index, and each change would otherwise
    // redraw the preview from half-filled boxes.
    filling = true;
    const std::pair<QComboBox*, int> boxes[] = { { ui.xcolumn, r.xColumn },
        { ui.ycolumn, r.yColumn }, { ui.zcolumn, r.zColumn }, { ui.valuecolumn, r.valueColumn },
        { ui.linecolumn, r.lineColumn }, { ui.stationcolumn, r.stationColumn },
        { ui.uncertaintycolumn, r.uncertaintyColumn } };
    auto item = [&](int c) {
        const QString name = c < names.size() ? names[c] : QString();
        return name.isEmpty() ? QStringLiteral("column %1").arg(c + 1)
                              : QStringLiteral("%1: %2").arg(c + 1).arg(name.left(100));
    };
    for (const auto& [box, chosen] : boxes) {
        box->clear();
        // Elevation, line, station and uncertainty may be left out.
        if (box == ui.zcolumn || box == ui.linecolumn || box == ui.stationcolumn
            || box == ui.uncertaintycolumn)
            box->addItem(QStringLiteral("none"), -1);
        for (int c = 0; c < std::min(columns, int(maxcolumns)); ++c)
            box->addItem(item(c), c);
        // A column chosen beyond those offered stays chosen.
        if (chosen >= maxcolumns)
            box->addItem(item(chosen), chosen);
        // A choice that is no longer offered falls back to the first entry, for instance column
        // index 5 after a new delimiter leaves 3 columns.
        selectData(box, chosen);
    }
    filling = false;
}

// Reads the controls without changing them. Settings that have no control here keep their value
// from base.
ImportRecipe ImportDialog::recipe() const
{
    ImportRecipe r = base;
    // The entries of the box must stand in the order of the enum, as the index is cast to it. An
    // index of -1, nothing selected, becomes 0.
    r.delimiter = ImportRecipe::Delimiter(std::max(0, ui.delimiter->currentIndex()));
    r.headerLines = ui.headerlines->value();
    r.decimalComma = ui.decimalcomma->isChecked();
    r.noDataMarkers = ui.nodata->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.distanceUnit = ui.distanceunit->currentIndex() == 1 ? Units::FOOT : Units::METRE;
    const Units::DistanceUnit z
        = ui.elevationunit->currentIndex() == 1 ? Units::FOOT : Units::METRE;
    // Stored only when it differs from the positions' unit; otherwise the elevations follow that
    // one.
    r.elevationUnit = z != r.distanceUnit ? std::optional<Units::DistanceUnit>(z) : std::nullopt;
    r.gravityUnit = Units::GravityUnit(std::max(0, ui.gravityunit->currentIndex()));
    // The entry's data is the column index, -1 for "none". An empty box has not been filled yet,
    // and base answers for it.
    auto column = [](const QComboBox* box, int fallback) {
        return box->count() > 0 ? box->currentData().toInt() : fallback;
    };
    r.xColumn = column(ui.xcolumn, base.xColumn);
    r.yColumn = column(ui.ycolumn, base.yColumn);
    r.zColumn = column(ui.zcolumn, base.zColumn);
    r.valueColumn = column(ui.valuecolumn, base.valueColumn);
    r.lineColumn = column(ui.linecolumn, base.lineColumn);
    r.stationColumn = column(ui.stationcolumn, base.stationColumn);
    r.uncertaintyColumn = column(ui.uncertaintycolumn, base.uncertaintyColumn);
    // The whole set's value, in the gravity unit, where no column gives the uncertainties; one
    // that is not a positive number gives none (and the dialog does not import).
    r.uncertainty = 0;
    // A column of uncertainties takes precedence, and the typed value is then ignored.
    if (r.uncertaintyColumn < 0) {
        bool ok = false;
        const double v = ui.uncertaintyvalue->text().trimmed().toDouble(&ok);
        if (ok && v > 0 && std::isfinite(v))
            r.uncertainty = importGravityToSi(v, r.gravityUnit);
    }
    return r;
}

// Rebuilds the whole table from the kept lines and the present recipe, then decides whether Import
// is allowed. Rows may differ in length; the longest, or the header if it is longer, sets the
// number of columns.
void ImportDialog::refreshPreview()
{
    const ImportRecipe r = recipe();
    const QStringList lines = importDataLines(firstlines, r, previewrows);
    const QStringList names = importColumnNames(firstlines, r);
    int columns = names.size();
    std::vector<QStringList> rows;
    for (const QString& l : lines) {
        rows.push_back(splitImportLine(l, r, maxcolumns));
        columns = std::max(columns, int(rows.back().size()));
    }
    // Kept from before the limit is applied, so the summary can say that the file has more columns
    // than are shown.
    const int filecolumns = columns;
    columns = std::min(columns, int(maxcolumns));
    const std::pair<int, const char*> roles[] = { { r.xColumn, "x" }, { r.yColumn, "y" },
        { r.zColumn, "z" }, { r.valueColumn, "gravity" }, { r.lineColumn, "line" },
        { r.stationColumn, "station" }, { r.uncertaintyColumn, "uncertainty" } };
    QTableWidget* t = ui.preview;
    t->clear();
    t->setRowCount(int(rows.size()));
    t->setColumnCount(columns);
    int bad = 0;
    for (int c = 0; c < columns; ++c) {
        QString role;
        // The search does not stop at the first match, so a column with two roles shows the later
        // one: x and gravity on the same column read "[gravity]".
        for (const auto& [column, name] : roles) {
            if (column == c)
                role = QLatin1String(name);
        }
        const QString name = c < names.size() ? names[c] : QStringLiteral("%1").arg(c + 1);
        auto* header = new QTableWidgetItem(
            role.isEmpty() ? name : name + QStringLiteral(" [") + role + QLatin1Char(']'));
        if (!role.isEmpty()) {
            QFont f = header->font();
            f.setBold(true);
            header->setFont(f);
        }
        t->setHorizontalHeaderItem(c, header);
        for (int i = 0; i < int(rows.size()); ++i) {
            // A row shorter than the table gives an empty text instead of an index past its end.
            const QString text = c < rows[size_t(i)].size() ? rows[size_t(i)][c] : QString();
            auto* cell = new QTableWidgetItem(text);
            // The line and station columns hold names; the others must read as numbers (the
            // gravity may be left empty).
            const bool numeric
                = c == r.xColumn || c == r.yColumn || c == r.zColumn || c == r.valueColumn;
            // Columns outside these four pass as Number, so a station name is not marked red for
            // its text.
            const ImportCell state = numeric ? importCell(text, r) : ImportCell::Number;
            // A cell the row does not reach is bad in any column with a role, names included; a
            // cell that is there but empty is judged by the other tests.
            const bool missing = c >= rows[size_t(i)].size() && !role.isEmpty();
            // An uncertainty must be a positive number where the station has a measurement.
            const QString value = r.valueColumn < rows[size_t(i)].size()
                ? rows[size_t(i)][r.valueColumn]
                : QString();
            const bool badsigma = c == r.uncertaintyColumn
                && !importUncertaintyReads(text, importCell(value, r), r);
            const bool unreadable = missing || badsigma || state == ImportCell::Bad
                || (state == ImportCell::NoData && c != r.valueColumn);
            if (unreadable) {
                cell->setBackground(badColor());
                cell->setToolTip(QStringLiteral("This cell does not read as a number: the line "
                                                "will be skipped."));
                // Counts cells, not lines: a line with an unreadable x and y adds 2.
                ++bad;
            } else if (!role.isEmpty()) {
                cell->setBackground(chosenColor());
            }
            t->setItem(i, c, cell);
        }
    }
    t->resizeColumnsToContents();
    if (bad == 0)
        ui.summary->setText(QStringLiteral("The first %1 rows read as shown.").arg(rows.size()));
    else if (bad == 1)
        ui.summary->setText(QStringLiteral("1 cell in the first %1 rows will not read (red): its "
                                           "line will be skipped.")
                                .arg(rows.size()));
    else
        ui.summary->setText(QStringLiteral("%1 cells in the first %2 rows will not read (red): "
                                           "their lines will be skipped.")
                                .arg(bad)
                                .arg(rows.size()));
    if (filecolumns > columns)
        ui.summary->setText(ui.summary->text()
            + QStringLiteral(" The preview shows the first %1 columns; the file has more.")
                  .arg(columns));
    // The whole set's uncertainty, when typed, must be a positive number.
    const QString typed = ui.uncertaintyvalue->text().trimmed();
    // recipe() leaves the uncertainty at 0 for a text it cannot use, so "abc" or "-1" fails here,
    // while an empty field passes. With an uncertainty column chosen the field is disabled and its
    // text does not matter.
    const bool sigmaok = r.uncertaintyColumn >= 0 || typed.isEmpty() || r.uncertainty > 0;
    ui.uncertaintyvalue->setEnabled(r.uncertaintyColumn < 0);
    ui.uncertaintyvalue->setStyleSheet(
        sigmaok ? QString() : QStringLiteral("background-color: rgb(255, 160, 160)"));
    if (!sigmaok)
        ui.summary->setText(ui.summary->text()
            + QStringLiteral(" The uncertainty of the whole set must be a positive number."));
    // Red cells do not block the import, as their lines are skipped; having no data row to preview
    // or a bad uncertainty for the whole set does.
    ui.importbutton->setEnabled(!rows.empty() && sigmaok);
}
