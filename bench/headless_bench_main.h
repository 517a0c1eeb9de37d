// The main of a benchmark that needs a Qt application and nothing after its runs.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bench/headless_app.h"

inline int RunHeadlessBenchmarks(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A count the command line gives as `<name>N` (e.g. "--contours=1000"), at least 1; `count` is
// left as it is where the flag is not given.
inline void ReadCountFlag(int argc, char** argv, const std::string& name, int& count) {
  for (int i = 1; i < argc; ++i)
    if (const std::string arg = argv[i]; arg.rfind(name, 0) == 0)
      count = std::max(1, std::atoi(arg.c_str() + name.size()));
}
