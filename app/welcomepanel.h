#pragma once

#include <QPointer>
#include <QWidget>

class Project;
class QMdiArea;

// The empty work area of a new window offers the example project, Open... and the recent
// projects; it goes as soon as the project has anything to show. It lives on the work area's
// viewport and stays centred in it; the window answers its requests.
class WelcomePanel : public QWidget
{
    Q_OBJECT

public:
    WelcomePanel(const Project* document, QMdiArea* workspace);

    // The example project that ships with the program, or empty when it is not found.
    static QString exampleProject();

public slots:
    // Shown with the recent projects of now while the work area is empty, hidden otherwise.
    void updateWelcome();

signals:
    // A project to open by its path: the example or one of the recent ones.
    void openProjectRequested(const QString& file);
    // "Open...": the user chooses the project.
    void openRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    const Project* document;
    QMdiArea* workspace;
    QPointer<QWidget> recentbox;
};
