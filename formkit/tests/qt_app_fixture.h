// The one application object of the widget tests.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

class QtAppTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "formkit_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};
