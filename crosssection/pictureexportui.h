#pragma once

#include <QDialog>
#include <QSize>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The choices of a picture of a section window: what it shows, its size and its file.
class PictureExportUI : public QDialog
{
    Q_OBJECT
public:
    PictureExportUI(QSize windowsize, QWidget* parent = nullptr);

    bool bothPanes() const;
    // The window's size, or the one typed in pixels.
    QSize pictureSize() const;
    QString fileName() const;

public slots:
    void browseSlot();
    void acceptSlot();

private:
    QSize windowsize;
    QComboBox* content;
    QRadioButton* windowsized;
    QRadioButton* customsized;
    QSpinBox* width;
    QSpinBox* height;
    QLineEdit* file;
    QLabel* message;
};
