#pragma once
#include <QByteArray>

#include <functional>
#include <string>

namespace kelvora::report {

// Runs draw with a QGuiApplication: the one that exists, or one made for the call,
// on the offscreen platform unless a display is set, so the report draws on a
// machine without a display.
bool withApplication(const std::function<bool()>& draw);

// Writes a finished drawing to path, replacing what is there; false and a
// reason when nothing was drawn or the file cannot be written whole.
bool writeDrawing(const std::string& path, const QByteArray& bytes, std::string& error);

}  // namespace kelvora::report
