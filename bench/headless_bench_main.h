// The main of a benchmark that needs a Qt application and nothing after its runs.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/headless_app.h"

inline int RunHeadlessBenchmarks(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
