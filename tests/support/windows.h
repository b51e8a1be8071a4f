#pragma once

class QWidget;

// Shows a window, brings it to the front and waits until it is the active
// window; false when it did not become active.
[[nodiscard]] bool showAndActivate(QWidget* window);
