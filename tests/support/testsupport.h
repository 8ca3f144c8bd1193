#pragma once

#include <QString>
#include <QTest>
#include <cmath>
#include <functional>

class QWidget;

namespace testsupport {

// True when both are finite and agree within rel (relative) or abs (absolute, for values near 0).
bool close(double actual, double expected, double rel = 1e-12, double abs = 0);
QString describe(double actual, double expected);

// Answers the next modal dialog: after the current event loop iteration, finds the active modal
// widget and hands it to answer. Pass retries to wait for a dialog that opens later.
void answerModal(std::function<void(QWidget*)> answer, int retries = 50);
// Clicks the button with this object name inside w; fails the test if it is missing.
void clickButton(QWidget* w, const char* objectname);
// Finds a QMessageBox/QDialog button by its text and clicks it.
void clickButtonText(QWidget* w, const QString& text);

}

// Compares doubles within a relative tolerance; NaN and infinity always fail.
#define TOLVANE_COMPARE(actual, expected, rel)                                                     \
    QVERIFY2(testsupport::close((actual), (expected), (rel)),                                      \
        qPrintable(testsupport::describe((actual), (expected))))
#define TOLVANE_COMPARE_ABS(actual, expected, abs)                                                 \
    QVERIFY2(testsupport::close((actual), (expected), 0, (abs)),                                   \
        qPrintable(testsupport::describe((actual), (expected))))
// The same double to the last bit (QCOMPARE on doubles is fuzzy).
#define TOLVANE_COMPARE_EXACT(actual, expected)                                                    \
    QVERIFY2((actual) == (expected), qPrintable(testsupport::describe((actual), (expected))))
