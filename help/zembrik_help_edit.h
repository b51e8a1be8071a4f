#pragma once

#include <QWidget>

#include <functional>

class Clock;
class MessageBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help editor: changes the help text file of the base directory and saves it.
class ZembrikHelpEdit : public QWidget {
    Q_OBJECT

public:
    ZembrikHelpEdit(std::function<QString()> baseDirectory, MessageBox& messages, Clock& clock,
                    QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // file again, unless the text holds edits that were not saved yet.
    void activate();

private:
    void load();
    void save();

    std::function<QString()> baseDirectory;
    MessageBox& messages;
    Clock& clock;
    QPlainTextEdit* TextDisplay = nullptr;
    QPushButton* cmdSave = nullptr;
    QLabel* lblCurrentFile = nullptr;
};
