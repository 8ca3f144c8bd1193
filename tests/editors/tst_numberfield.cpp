/*
 * Checks the shared number fields from the bare text functions up to live widgets. The first tests
 * are table driven and cover reading a text, judging it against a range, and turning a double back
 * into text. The later ones attach a NumberField to line edits with watch and follow the mark,
 * tool tip, cursor and focus as texts change, then do the same for table cells through
 * NumberCellDelegate. Locale and display units are global state, so tests that change them put
 * them back.
 */
#include "editors/numbercelldelegate.h"
#include "editors/numberfield.h"
#include "editortest.h"
#include "model/units.h"
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <limits>

// The number fields that every editor and the offset dialog share: what counts as a number, how
// a stored value is shown, and the mark on a field that holds no number.
class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    // parse leaves the default locale German, and runs once per row, so it is put back after every
    // row, failed or not.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // In the rows marked false, the 0.0 is a filler that parse never compares.
        QTest::newRow("integer") << "42" << true << 42.0;
        QTest::newRow("negative decimal") << "-2.50" << true << -2.5;
        QTest::newRow("plus sign") << "+4" << true << 4.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("exponent") << "1e5" << true << 100000.0;
        QTest::newRow("capital exponent with sign") << "1.5E+3" << true << 1500.0;
        QTest::newRow("negative exponent") << "-25e-2" << true << -0.25;
        QTest::newRow("blanks around") << " \t7.25 " << true << 7.25;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        // A comma is refused outright, both as a decimal sign and as a group separator. Otherwise
        // "1,5" could be read as 1.5 in one place and as 15 in another.
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("group separator") << "1,000.5" << false << 0.0;
        QTest::newRow("blank inside") << "1 000" << false << 0.0;
        QTest::newRow("two points") << "1.5.2" << false << 0.0;
        QTest::newRow("trailing letter") << "12x" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("negative infinity") << "-inf" << false << 0.0;
        // The syntax is fine, but the largest double is about 1.8e308. The overflow must count as
        // no number and not turn into infinity.
        QTest::newRow("beyond a double") << "1e400" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const std::optional<double> parsed = NumberField::parse(text);
        QCOMPARE(parsed.has_value(), number);
        if (number)
            QCOMPARE(*parsed, value);
        // The user's locale does not change what a number is.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // German writes 1,5 for one and a half and uses the point for groups, so a parser that
        // followed the locale would take the "decimal comma" row and stumble over texts such as
        // "-2.50".
        QCOMPARE(NumberField::parse(text).has_value(), number);
    }

    // Where a value may stand for no end, the infinities pass as well, in the spellings a user
    // types; every other text is read as parse reads it.
    void parseWithInfinity_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("inf") << "inf" << true << inf;
        QTest::newRow("-inf") << "-inf" << true << -inf;
        QTest::newRow("+inf, blanks around") << " +inf " << true << inf;
        QTest::newRow("capitals") << "-INF" << true << -inf;
        // The narrow literal reaches the QString column as UTF-8, so this row also depends on the
        // sign surviving that conversion.
        QTest::newRow("infinity sign") << "\u221e" << true << inf;
        QTest::newRow("negative infinity sign") << "-\u221e" << true << -inf;
        QTest::newRow("a number") << "-2.50" << true << -2.5;
        // Only the short spelling and the sign are taken; the full word is refused.
        QTest::newRow("spelt out") << "infinity" << false << 0.0;
        QTest::newRow("two signs") << "--inf" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        // Even where infinity is allowed, it has to be typed as such: a number that overflows is
        // still refused.
        QTest::newRow("beyond a double") << "1e400" << false << 0.0;
    }
    void parseWithInfinity()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const std::optional<double> parsed = NumberField::parseWithInfinity(text);
        QCOMPARE(parsed.has_value(), number);
        if (number)
            QCOMPARE(*parsed, value);
        // The last argument admits the infinities. They lie outside -1e9 to 1e9 and still have to
        // pass, so the range applies to finite numbers only, and problem must agree with
        // parseWithInfinity on each row.
        QCOMPARE(NumberField::problem(text, -1e9, 1e9, true).isEmpty(), number);
    }

    void range_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("accepted");
        // Both ends belong to the range, as this row and the next one show.
        QTest::newRow("lower end") << "0" << 0.0 << 1e9 << true;
        QTest::newRow("upper end in exponent form") << "1e9" << 0.0 << 1e9 << true;
        QTest::newRow("below") << "-0.0001" << 0.0 << 1e9 << false;
        QTest::newRow("above") << "1000000000.5" << 0.0 << 1e9 << false;
        // The unbounded constant on both sides stands for no range, so even 1e300 is accepted.
        QTest::newRow("huge without range")
            << "1e300" << -NumberField::unbounded << NumberField::unbounded << true;
    }
    void range()
    {
        QFETCH(QString, text);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(bool, accepted);
        const QString problem = NumberField::problem(text, minimum, maximum);
        QCOMPARE(problem.isEmpty(), accepted);
        // A finite minimum means that the message names the range. The refused rows share the
        // range 0 to 1e9, so one text serves them all; note that the upper end is written out in
        // full and not as 1e9.
        if (!accepted && std::isfinite(minimum))
            QCOMPARE(problem,
                QStringLiteral("Expected a number from 0 to 1000000000, written with a decimal "
                               "point, such as 12.5 or 1e5."));
    }

    // The shortest text that reads back as the same double, in fixed notation.
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // Sixteen digits are needed here; a format with fewer would not read back as the same
        // double.
        QTest::newRow("feet") << 100 / 0.3048 << "328.0839895013123";
        QTest::newRow("short") << 2.67 << "2.67";
        // The trailing zero of the literal is not part of the double, so the shortest text drops
        // it.
        QTest::newRow("negative") << -65.61679790 << "-65.6167979";
        QTest::newRow("zero") << 0.0 << "0";
        // The sign of a negative zero must not reach the user, while the next row keeps the sign
        // of a small number that is not zero.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("small negative") << -0.00001 << "-0.00001";
        QTest::newRow("range end") << 1e9 << "1000000000";
        // Qt's general format would switch to an exponent for a value this small; the digits have
        // to be written out instead.
        QTest::newRow("tiny") << 1.5e-12 << "0.0000000000015";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(NumberField::format(value), shown);
        // The other direction: the text shown must itself be accepted by parse and give the value
        // back.
        QCOMPARE(*NumberField::parse(shown), value);
    }

    // A stored value shows as typed in its display unit: the shortest text whose number,
    // taken back to the stored unit, is the stored value.
    void formatStored_data()
    {
        // The two units are plain ints that formatStored casts to the enums: 0 is the stored unit,
        // kg/m^3 or metres, and 1 is g/cm^3 or feet.
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("distance");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("isdensity");
        QTest::addColumn<QString>("shown");
        // 350 * 0.001 is 0.35000000000000003, and 0.35 * 1000 is 350.
        QTest::newRow("0.35 g/cm^3") << 1 << 0 << 350.0 << true << "0.35";
        QTest::newRow("2.67 g/cm^3") << 1 << 0 << 2670.0 << true << "2.67";
        QTest::newRow("kg/m^3 as stored") << 0 << 0 << 2671.3 << true << "2671.3";
        // 0.3048 m is 0.9999999999999999 ft, and 1 ft is 0.3048 m.
        QTest::newRow("one foot") << 0 << 1 << 0.3048 << false << "1";
        QTest::newRow("UTM northing") << 0 << 0 << 7122500.0 << false << "7122500";
        // The stored value is about 2170938 m. Dividing by 0.3048 may miss 7122500 in the last
        // bits, and the text must still come out as the round number.
        QTest::newRow("northing in feet") << 0 << 1 << 7122500.0 * 0.3048 << false << "7122500";
        QTest::newRow("negative elevation") << 0 << 1 << -300.7 * 0.3048 << false << "-300.7";
    }
    void formatStored()
    {
        QFETCH(int, density);
        QFETCH(int, distance);
        QFETCH(double, stored);
        QFETCH(bool, isdensity);
        QFETCH(QString, shown);
        Units::setDensityDisplayUnit(Units::DensityUnit(density));
        Units::setDistanceDisplayUnit(Units::DistanceUnit(distance));
        // Both directions have to belong to the same quantity. They work in the display unit set
        // just above, so the units must be in place before toShown is called.
        const auto toShown = isdensity ? &Units::siToDisplayDensity : &Units::siToDisplayDistance;
        const auto toStored = isdensity ? &Units::displayToSiDensity : &Units::displayToSiDistance;
        // Takes the stored value, its converted form and the way back, so a shorter text can be
        // tested by converting it to the stored unit and comparing it with the stored value.
        const QString text = NumberField::formatStored(stored, toShown(stored), toStored);
        // Put back before the comparison, because a failing QCOMPARE returns at once and cleanup
        // resets only the locale.
        Units::setDensityDisplayUnit(Units::KGPM3);
        Units::setDistanceDisplayUnit(Units::METER);
        QCOMPARE(text, shown);
    }

    // A field too narrow for its number shows the sign and the leading digits, whether the
    // program put the text in or the user typed it and moved on; the picture of its left part
    // is that of a field holding only the start of the number.
    void showsTheStart()
    {
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        QLineEdit* edit = new QLineEdit;
        QLineEdit* start = new QLineEdit;
        QLineEdit* other = new QLineEdit;
        for (QLineEdit* e : { edit, start, other }) {
            // Narrow enough that the 17 characters of the northing do not fit, while the five of
            // "-2336" do.
            e->setFixedWidth(90);
            layout->addWidget(e);
        }
        window.show();
        // Focus changes reach the fields only in an active window, and the second half of the test
        // depends on them.
        QApplication::setActiveWindow(&window);
        // Neither field compared has the focus, whose frame differs.
        other->setFocus();
        NumberField::watch(edit, QStringLiteral("y"));
        NumberField::watch(start, QStringLiteral("y"));
        // A northing in feet: 23367782.15223097 ft.
        const double stored = 7122500;
        NumberField::show(edit, stored, stored / 0.3048, &Units::displayToSiDistance);
        QCOMPARE(edit->text(), QStringLiteral("23367782.15223097"));
        start->setText(QStringLiteral("-2336"));
        // Cuts a strip as wide as "-2336" from the left edge of the field. Both fields share size
        // and font, so equal strips mean that the long number is scrolled to its start.
        auto leftPart = [](QLineEdit* e) {
            const QImage image = e->grab().toImage();
            const int w = e->fontMetrics().horizontalAdvance(QStringLiteral("-2336"));
            return image.copy(0, 0, w, image.height());
        };
        // The minus makes the two differ from the first glyph on.
        edit->setText(QStringLiteral("-23367782.15223097"));
        QCOMPARE(leftPart(edit), leftPart(start));

        edit->setFocus();
        // End moves the cursor behind the last digit and scrolls the start out of sight, which is
        // the state that leaving the field has to undo.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("123"));
        QCOMPARE(edit->text(), QStringLiteral("-23367782.15223097123"));
        other->setFocus();
        // Losing the focus sends the cursor back to 0, which scrolls the text to its start. The
        // text itself is not reformatted.
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(leftPart(edit), leftPart(start));
    }

    // The mark follows the text key by key, on the real widget.
    void markedWhileTyping()
    {
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        QLineEdit* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("z"));
        layout->addWidget(edit);
        window.show();
        NumberField* watcher = NumberField::watch(edit, QStringLiteral("z"));
        // The watcher can be found again from the line edit alone, so code that holds just the
        // widget can reach its name and state.
        QCOMPARE(NumberField::of(edit), watcher);
        QCOMPARE(watcher->name(), QStringLiteral("z"));
        // An empty field is no number either.
        QVERIFY(editortest::isMarked(edit));

        // Each text has to begin with the one before it, since the loop types only the added
        // characters: "1", then "e", "5" and ",". The mark therefore goes off, on, off and on
        // again.
        const struct
        {
            const char* text;
            bool marked;
        } steps[] = { { "1", false }, { "1e", true }, { "1e5", false }, { "1e5,", true } };
        editortest::typeInto(edit, QString());
        QString typed;
        for (const auto& step : steps) {
            QTest::keyClicks(edit, QString::fromLatin1(step.text).mid(typed.size()));
            typed = QString::fromLatin1(step.text);
            QCOMPARE(edit->text(), typed);
            QVERIFY2(editortest::isMarked(edit) == step.marked, step.text);
        }
        // The last step left "1e5," in the field, so the tool tip is set. With no range given to
        // watch, the message names none and offers a negative example.
        QCOMPARE(edit->toolTip(),
            QStringLiteral(
                "Expected a number, written with a decimal point, such as 12.5, -3 or 1e5."));
        // A text the program puts in is judged alike.
        edit->setText(QStringLiteral("-3"));
        // Both signs of trouble must go together: the mark and the tool tip are cleared once the
        // text is a number.
        QVERIFY(!editortest::isMarked(edit));
        QCOMPARE(edit->toolTip(), QString());
    }

    // check() names the first bad field in a message box and gives it the focus.
    void checkNamesTheFirstBadField()
    {
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        QLineEdit* a = new QLineEdit(QStringLiteral("1"));
        // A proper number that lies below the range 0 to 10 given to watch, whereas the third
        // field holds no number at all.
        QLineEdit* b = new QLineEdit(QStringLiteral("-1"));
        QLineEdit* c = new QLineEdit(QStringLiteral("abc"));
        for (QLineEdit* e : { a, b, c })
            layout->addWidget(e);
        window.show();
        QApplication::setActiveWindow(&window);
        NumberField::watch(a, QStringLiteral("density"));
        NumberField::watch(b, QStringLiteral("radius"), 0, 10);
        NumberField::watch(c, QStringLiteral("z"));
        QVERIFY(!NumberField::allValid({ a, b, c }));
        QVERIFY(NumberField::allValid({ a }));
        QCOMPARE(NumberField::value(a), 1.0);
        // An out-of-range field gives NaN and not its number, so a caller has to run check or
        // allValid before using value.
        QVERIFY(std::isnan(NumberField::value(b)));

        bool refused = false;
        editortest::expectRefusal(QStringLiteral("radius"), QStringLiteral("-1"), &refused);
        // The fields are judged in the order of the list. The first passes, the second is
        // reported, and the third, though bad too, is not mentioned yet.
        QVERIFY(!NumberField::check(&window, { a, b, c }));
        QVERIFY(refused);
        QCOMPARE(window.focusWidget(), b);

        // The upper end of 0 to 10 is still valid, so the next refusal moves on to the third
        // field.
        b->setText(QStringLiteral("10"));
        editortest::expectRefusal(QStringLiteral("z"), QStringLiteral("abc"), &refused);
        QVERIFY(!NumberField::check(&window, { a, b, c }));
        QVERIFY(refused);

        c->setText(QStringLiteral("1e5"));
        // With valid fields check has to return true without opening a message box, which would
        // otherwise block the caller.
        QVERIFY(!editortest::opensModal([&]() {
            QVERIFY(NumberField::check(&window, { a, b, c }));
        }));
        QCOMPARE(NumberField::value(c), 1e5);
    }

    // The cells of a number table: named by row and column header, watched while edited, and
    // framed in red while they hold no number.
    void tableCells()
    {
        QTableWidget table(2, 2);
        table.setHorizontalHeaderLabels({ QStringLiteral("x"), QStringLiteral("z") });
        // Parented to the table because setItemDelegate takes no ownership. The given word becomes
        // the start of each cell's name.
        NumberCellDelegate* delegate = new NumberCellDelegate(QStringLiteral("vertex"), &table);
        table.setItemDelegate(delegate);
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1.5")));
        table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("1,5")));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("-2")));
        table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("3")));
        table.resize(300, 200);
        table.show();
        // The model counts rows from 0 and the name from 1, so row 1 is "vertex 2"; the second
        // part is the column's header text.
        QCOMPARE(delegate->cellName(table.model()->index(1, 1)), QStringLiteral("vertex 2, z"));

        const QImage image = table.viewport()->grab().toImage();
        // Needs red both halfway down the left edge and halfway along the top edge, so a single
        // red spot does not count as a frame.
        auto framed = [&](int row, int column) {
            const QRect r = table.visualRect(table.model()->index(row, column));
            return editortest::isMarkRed(image, r.left(), r.center().y())
                && editortest::isMarkRed(image, r.center().x(), r.top());
        };
        // The cell with "1,5" is framed without ever having been edited, so the delegate judges
        // the stored text when it paints.
        QVERIFY(framed(0, 1));
        QVERIFY(!framed(0, 0));
        QVERIFY(!framed(1, 1));

        table.setCurrentCell(1, 0);
        table.editItem(table.item(1, 0));
        // The item view creates its editor as a child of the viewport, so it can be found there
        // once editItem has opened it.
        QLineEdit* editor = table.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(NumberField::of(editor)->name(), QStringLiteral("vertex 2, x"));
        QVERIFY(!editortest::isMarked(editor));
        // The result is no number whether the letter replaces the selected text or is added to
        // "-2", so the check does not depend on the selection.
        QTest::keyClicks(editor, QStringLiteral("x"));
        QVERIFY(editortest::isMarked(editor));
    }
};

QTEST_MAIN(TestNumberField)
#include "tst_numberfield.moc"
