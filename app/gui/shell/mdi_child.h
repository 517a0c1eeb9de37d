// The child windows of the main window live in sub-windows of its MDI area: whether one is the
// active child, making it so, and closing it through its sub-window (which frees it).
#pragma once

class QWidget;

namespace mdi_child {

bool IsActive(const QWidget* view);
void Activate(QWidget* view);
// Closes the sub-window holding the view, or the view itself when it has none; false when refused.
bool Close(QWidget* view);

}  // namespace mdi_child
