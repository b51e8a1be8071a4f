#pragma once

#include <QString>
#include <QStringView>

class QWidget;

// What each control and menu command of the program does, as a screen reader
// describes it when it names the control; by the control's object name, ""
// for a name that has none.
QString controlDescription(QStringView objectName);

// Gives each control and menu command of window that has a description its
// description.
void describeControls(QWidget* window);
