/*
 * Answers modal dialogs from a timer and presses buttons found by object name or text. A test
 * calls answerModal before the code that opens the dialog, because exec() blocks its caller and
 * the timer then fires in the dialog's own event loop.
 */
#include "tests/support/testsupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

// The helpers that drive widgets; the tests of the views and of the main window link them.

namespace testsupport {

void answerModal(std::function<void(QWidget*)> answer, int retries)
{
    QTimer::singleShot(0, [answer, retries]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && retries > 0) {
            // Each retry waits 20 ms and then goes through the zero timer again: retries = 3
            // allows four checks over at least 60 ms. When they run out, answer is not called.
            QTimer::singleShot(20, [answer, retries]() { answerModal(answer, retries - 1); });
            return;
        }
        if (modal)
            answer(modal);
    });
}

void clickButton(QWidget* w, const char* objectname)
{
    QAbstractButton* b = w->findChild<QAbstractButton*>(QString::fromLatin1(objectname));
    if (!b) {
        qWarning("no button named %s", objectname);
        return;
    }
    b->click();
}

void clickButtonText(QWidget* w, const QString& text)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // text() returns a copy, so removing the ampersand leaves the button alone; "&Save" is
        // found as "Save".
        if (b->text().remove(QLatin1Char('&')) == text) {
            b->click();
            return;
        }
    }
    qWarning("no button with text %s", qPrintable(text));
}

}
