// A control of a sheet or a dialog found by its object name, as the dialog walk and a user's
// script reach it; one that is missing fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

namespace semwin_test {

template <class W>
W* Named(const QWidget& root, const char* name) {
  W* control = root.findChild<W*>(name);
  EXPECT_NE(control, nullptr) << name;
  return control;
}

}  // namespace semwin_test
