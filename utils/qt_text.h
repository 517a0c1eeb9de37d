// The UTF-8 text of the libraries without widgets as the text of a Qt control.
#pragma once

#include <QString>

#include <string>

inline QString QtText(const std::string& utf8) { return QString::fromStdString(utf8); }
