// The importers the import dialog and the batch import run, one entry per kind of file: the one
// place where a format's importer plugs in.
#pragma once

#include <memory>
#include <string>

#include "app/gui/import/import_kind.h"

class CMapDocument;
class TProgressMngrBase;
struct TImportFilters;
namespace formatbank {
class TErrorMngrBase2;
}

// What a run gives the importer of its file.
struct ImportArgs {
  std::string file;
  TProgressMngrBase* progress = nullptr;
  formatbank::TErrorMngrBase2* errors = nullptr;
  CMapDocument* document = nullptr;
  int lid = 0;
  TImportFilters* filter = nullptr;  // outlives the importer, which reads it during the whole run
  bool intersect = false;
  bool rotate = false;
  bool newMap = false;
  bool doubleLines = false;
  bool formContours = true;  // the CAD and ZEM importers only
  bool zemPrePass = false;   // ZEM only: history and project told apart by a pre-pass over the file
};

// One importer made over its file, run once.
class CImporter {
public:
  virtual ~CImporter() = default;
  virtual void Execute() = 0;
  // Where its reader has come to, for the message of an unexpected failure.
  virtual int Line() const = 0;
  virtual int Column() const = 0;
};

struct ImportFormat {
  ImportKind kind;
  // Throws what the importer's constructor throws (a file that cannot be read, a layer that
  // cannot be made).
  std::unique_ptr<CImporter> (*make)(const ImportArgs& args);
};

// Throws, naming the folder or file and the cause, where the map in the folder may not be written
// (a read-only folder or file system, a refused access). Every format's make asks it first.
void RefuseUnwritableMap(const std::string& folder);

// The format of the kind; every kind but None has one.
const ImportFormat& FindImportFormat(ImportKind kind);
