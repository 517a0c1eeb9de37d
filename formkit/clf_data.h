// TClfData: one entry of a classifier (a coded list of the registers), and TClfOptions, which of its
// members a classifier uses as its keys and shows.
#pragma once

#include <QFlags>
#include <QString>

struct TClfData {
  int ID = 0;
  int Number = 0;
  QString TextNumber;
  QString Prefix;
  QString Name;
};

enum TClfOption { coUseID = 1, coUseNumber = 2, coUsePrefix = 4, coUseTextNumber = 8 };
Q_DECLARE_FLAGS(TClfOptions, TClfOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TClfOptions)
