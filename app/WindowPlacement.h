#pragma once

class QScreen;
class QWidget;

// Where the program's windows go on the screen.
namespace WindowPlacement {

// The screen a window is on, or would be shown on: its own, its parent window's, or
// the primary screen.
QScreen *screenOf(const QWidget *window);

// Moves a window (with its frame) to the centre of its screen's available area. Before
// the first show the window manager has not told the frame's size yet; the frame of
// the parent window, shown already with the same decorations, stands in for it.
void centreOnScreen(QWidget *window);

// Shrinks a window that is larger than its screen's available area to fit it (frame
// included) and moves it inside; a window that fits keeps its size.
void fitToScreen(QWidget *window);

} // namespace WindowPlacement
