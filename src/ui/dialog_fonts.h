#pragma once
#include <QFont>

#include "chart/gothic_font.h"

namespace kelvora {

// The fonts of the program's dialogs: boxes and value or unit labels, row
// captions, the lists and the control options, and the notes.
inline QFont dialogValueFont() { return gothicFont(11.25, true); }
inline QFont dialogCaptionFont() { return gothicFont(11.25, false); }
inline QFont dialogListFont() { return gothicFont(9.75, true); }
inline QFont dialogNoteFont() { return gothicFont(9.75, false); }

}  // namespace kelvora
