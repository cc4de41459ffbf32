#pragma once
#include <QByteArray>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <string>

#include "report/cli/command_line.h"

namespace kelvora::report {

// Runs draw with a QGuiApplication: the one that exists, or one made for the call,
// on the offscreen platform unless a display is set, so the report draws on a
// machine without a display.
bool withApplication(const std::function<bool()>& draw);

// A drawing of `size` pixels at 96 dpi as PNG (on white) or SVG (with `title`),
// painted by `paint` with antialiased lines and text.
QByteArray encodeDrawing(QSize size, const QString& title, PlotFormat format,
                         const std::function<void(QPainter&)>& paint);

// Writes a finished drawing to path, replacing what is there; false and a
// reason when nothing was drawn or the file cannot be written whole.
bool writeDrawing(const std::string& path, const QByteArray& bytes, std::string& error);

}  // namespace kelvora::report
