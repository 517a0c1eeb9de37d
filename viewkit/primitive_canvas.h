// TPrimitiveCanvas: what drawing one primitive needs of a map canvas: its drawer, the device
// context of its off-screen bitmap, and the copy of that bitmap to the window.
#pragma once

class QPainter;
class TPrimitives;

class TPrimitiveCanvas {
public:
  virtual ~TPrimitiveCanvas() = default;
  virtual TPrimitives& Drawer() = 0;
  // The painter on the off-screen bitmap, held until ReleaseDC.
  virtual QPainter* GetDC() = 0;
  virtual void ReleaseDC() = 0;
  // Copies the off-screen bitmap to the window.
  virtual void BitBlt() = 0;
};
