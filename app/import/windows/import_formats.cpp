#include "app/import/windows/import_formats.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "app/import/cad1_import.h"
#include "app/import/cad2_import.h"
#include "app/import/cad3_import.h"
#include "app/import/cad4_import.h"
#include "app/import/import_filters.h"
#include "app/import/pad4_import.h"
#include "app/import/point_imports.h"
#include "app/import/q97_import.h"
#include "app/import/rgo_import.h"
#include "app/import/zem_hist_parser.h"
#include "app/import/zem_import.h"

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

constexpr ImportFormat kFormats[] = {
    {ImportKind::ZEM, &MakeZem},
    {ImportKind::CAD1, &MakeCad<CCAD1Import>},
    {ImportKind::CAD2, &MakeExtended<CCAD2Import>},
    {ImportKind::CAD3, &MakeCad<CCAD3Import>},
    {ImportKind::CAD4, &MakeCad<CCAD4Import>},
    {ImportKind::Q97, &MakeQ97},
    {ImportKind::KOR, &MakePoints<CKORImport>},
    {ImportKind::KPT, &MakePoints<CKPTImport>},
    {ImportKind::PAD4, &MakePad4},
    {ImportKind::RGO, &MakePoints<CRGOImport>},
};

}  // namespace

const ImportFormat& FindImportFormat(ImportKind kind) {
  const auto found =
      std::find_if(std::begin(kFormats), std::end(kFormats), [kind](const ImportFormat& f) { return f.kind == kind; });
  if (found == std::end(kFormats)) throw std::logic_error(std::string("no importer for ") + KindName(kind));
  return *found;
}
