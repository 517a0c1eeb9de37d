// Upper case of texts as the tables fold it (Latin and Cyrillic letters), so that a list filtered
// on the screen and an index searched in a table agree on which letters are the same.
#pragma once

#include <QString>

#include "platform/db/cyrillic_collation.h"

inline QString tableUpper(const QString& text) { return QString::fromStdString(db::upperText(text.toStdString())); }

inline QString tableLower(const QString& text) { return QString::fromStdString(db::lowerText(text.toStdString())); }
