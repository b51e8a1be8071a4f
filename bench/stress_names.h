#pragma once

#include <QByteArray>

// The names of the benchmark's sets that each stress one path (see NameSet);
// every i gives another name.
QByteArray invalidUtf8Name(int i);
QByteArray halfNonAsciiName(int i);
QByteArray nameOf255Bytes(int i);
QByteArray caseOnlyName(int i);
