#include "app/gui/import/import_formats.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "app/core/document/map_document.h"
#include "app/core/import/cad1_import.h"
#include "app/core/import/cad2_import.h"
#include "app/core/import/cad3_import.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/pad4_import.h"
#include "app/core/import/point_imports.h"
#include "app/core/import/q97_import.h"
#include "app/core/import/rgo_import.h"
#include "app/core/import/zem_hist_parser.h"
#include "app/core/import/zem_import.h"
#include "utils/exception.h"
#include "utils/write_failure.h"

namespace {

template <class T>
class Adapted : public CImporter {
public:
  explicit Adapted(std::unique_ptr<T> importer) : importer_(std::move(importer)) {}
  void Execute() override { importer_->Execute(); }
  int Line() const override { return importer_->CurrentLine(); }
  int Column() const override { return importer_->CurrentColumn(); }
  T& Importer() { return *importer_; }

private:
  std::unique_ptr<T> importer_;
};

// The CAD and ZEM family: every option, and the contour-forming switch set before the run.
template <class T, class Filter>
std::unique_ptr<T> NewCad(const ImportArgs& a, Filter* filter) {
  auto importer = std::make_unique<T>(a.file, a.progress, a.errors, a.document, a.lid, filter, a.intersect, a.rotate,
                                      a.newMap, a.doubleLines);
  importer->SetFormContours(a.formContours);
  return importer;
}

template <class T>
std::unique_ptr<CImporter> MakeCad(const ImportArgs& a) {
  return std::make_unique<Adapted<T>>(NewCad<T>(a, a.filter));
}

// ZEM and CAD2 read seven flags past the dialog's thirteen; no control sets them, so they stay on.
// The importer reads its filter during the whole run, so the record is made first and lives beside it.
struct ExtendedFilter {
  explicit ExtendedFilter(const TImportFilters* dialog) {
    if (dialog) static_cast<TImportFilters&>(filter) = *dialog;
  }
  TImportFiltersEx filter;
};

template <class T>
class WithExtendedFilter : private ExtendedFilter, public Adapted<T> {
public:
  explicit WithExtendedFilter(const ImportArgs& a) : ExtendedFilter(a.filter), Adapted<T>(NewCad<T>(a, &filter)) {}
};

template <class T>
std::unique_ptr<CImporter> MakeExtended(const ImportArgs& a) {
  return std::make_unique<WithExtendedFilter<T>>(a);
}

// ZEM with history and project: a pre-pass over the same file learns the kind of every contour
// first. The import keeps the pass's maps, so the pass lives beside it; a stopped pass imports
// nothing.
class ZemWithPrePass : public CImporter {
public:
  explicit ZemWithPrePass(const ImportArgs& a) : pass_(a.file, a.progress, nullptr), import_(a) {}
  void Execute() override {
    pass_.Execute();
    if (import_.Importer().AttachPrePass(pass_)) import_.Execute();
  }
  int Line() const override { return import_.Line(); }
  int Column() const override { return import_.Column(); }

private:
  CZEMHistParser pass_;
  WithExtendedFilter<CZEMImport> import_;
};

std::unique_ptr<CImporter> MakeZem(const ImportArgs& a) {
  if (a.zemPrePass) return std::make_unique<ZemWithPrePass>(a);
  return MakeExtended<CZEMImport>(a);
}

// The PAD side register has no layers: it takes neither a layer nor options.
std::unique_ptr<CImporter> MakePad4(const ImportArgs& a) {
  return std::make_unique<Adapted<CPAD4Import>>(
      std::make_unique<CPAD4Import>(a.file, a.progress, a.errors, a.document));
}

std::unique_ptr<CImporter> MakeQ97(const ImportArgs& a) {
  return std::make_unique<Adapted<CQ97Import>>(
      std::make_unique<CQ97Import>(a.file, a.progress, a.errors, a.document, a.lid, a.filter, a.intersect));
}

// The point lists take neither filter nor options.
template <class T>
std::unique_ptr<CImporter> MakePoints(const ImportArgs& a) {
  return std::make_unique<Adapted<T>>(std::make_unique<T>(a.file, a.progress, a.errors, a.document, a.lid));
}

// Every importer is made only over a map it may write: a read-only map folder is refused before
// anything is read, not after a refusal of every object of the file.
template <std::unique_ptr<CImporter> (*Make)(const ImportArgs&)>
std::unique_ptr<CImporter> Checked(const ImportArgs& a) {
  if (a.document) RefuseUnwritableMap(a.document->Path);
  return Make(a);
}

constexpr ImportFormat kFormats[] = {
    {ImportKind::ZEM, &Checked<&MakeZem>},
    {ImportKind::CAD1, &Checked<&MakeCad<CCAD1Import>>},
    {ImportKind::CAD2, &Checked<&MakeExtended<CCAD2Import>>},
    {ImportKind::CAD3, &Checked<&MakeCad<CCAD3Import>>},
    {ImportKind::CAD4, &Checked<&MakeCad<CCAD4Import>>},
    {ImportKind::Q97, &Checked<&MakeQ97>},
    {ImportKind::KOR, &Checked<&MakePoints<CKORImport>>},
    {ImportKind::KPT, &Checked<&MakePoints<CKPTImport>>},
    {ImportKind::PAD4, &Checked<&MakePad4>},
    {ImportKind::RGO, &Checked<&MakePoints<CRGOImport>>},
};

}  // namespace

void RefuseUnwritableMap(const std::string& folder) {
  if (folder.empty()) return;
  namespace fs = std::filesystem;
  // The folders of the map (its layers, their registers) and the files an import writes there.
  const auto refuse = [](const fs::path& path) {
    if (::access(path.c_str(), W_OK) == 0) return;
    const int error = errno;
    if (error == ENOENT) return;  // made by the import itself
    throw Exception("Импортът не може да започне. " + write_failure::TextOfErrno(error, path.string()));
  };
  refuse(folder);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory(ec) || name == "tables.sqlite" || name == "Layer.bin") refuse(path);
  }
}

const ImportFormat& FindImportFormat(ImportKind kind) {
  const auto found =
      std::find_if(std::begin(kFormats), std::end(kFormats), [kind](const ImportFormat& f) { return f.kind == kind; });
  if (found == std::end(kFormats)) throw std::logic_error(std::string("no importer for ") + KindName(kind));
  return *found;
}
