#pragma once

#include <QString>

class QFileDevice;

// The system's words for an errno value.
QString systemErrorText(int error);

// Why the last operation on file failed: the system's reason when errno holds
// one, since Qt does not always keep it for buffered reads and writes.
QString fileFailureReason(const QFileDevice& file);
