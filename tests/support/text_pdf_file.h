#pragma once

#include <QByteArray>
#include <QStringList>

// A PDF of plain lines of text on A4 pages, in a font every reader has (Helvetica): the report the
// demo shop prints. Letters outside Latin-1 show as "?".
QByteArray textPdfFile(const QStringList &lines);
