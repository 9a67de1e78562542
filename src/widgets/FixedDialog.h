#pragma once

#include <QString>

class QDialog;
class QWidget;

// Gives one of the program's dialogs its frame: its object name and caption, a title bar with
// a close box, a fixed client size of `width` × `height`, and the program's 12-pixel font.
void SetUpFixedDialog(QDialog& dialog, const QString& name, const QString& caption, int width,
                      int height);

// Paints a dialog's background: the light-blue gradient of the program's panels, top to bottom.
void PaintDialogBackground(QWidget& dialog);
