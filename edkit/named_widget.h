// A widget given the object name by which its form's code and tests find it.
#pragma once

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}
